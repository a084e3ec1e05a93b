#include "graphics/gbrowserpane.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "graphics/guitesting.h"
#include "graphics/rendering.h"
#include "graphics/widgettesting.h"
#include "support/tempfolder.h"

namespace {

QTextBrowser* browserOf(const GBrowserPane& pane) {
    return static_cast<QTextBrowser*>(pane.getWidget());
}

std::string plainTextOf(const GBrowserPane& pane) {
    std::string text;
    onGui([&] { text = browserOf(pane)->toPlainText().toStdString(); });
    return text;
}

// A square PNG of one colour, as base64.
std::string base64Png(const QColor& colour, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return pngOf(image).toBase64().toStdString();
}

// A file one byte over the pane's limit of 64 MiB, sparse so that it costs no disk.
std::string writeOversizedFile(const TempFolder& temp, const std::string& name) {
    const std::string path = temp.write(name, "");
    std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1);
    return path;
}

// A named pipe that nobody writes to: opening it for reading waits for a writer. A reader that
// still has it open after a grace period is let go by a helper thread, which opens and closes
// the writing end, and is remembered, so that a pane that reads the pipe fails instead of hanging.
class UnwrittenPipe {
public:
    explicit UnwrittenPipe(std::string pipePath) : path(std::move(pipePath)) {
        if (mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make the pipe " + path);
        }
        _helper = std::thread([this] { letReadersGo(); });
    }

    ~UnwrittenPipe() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _finished = true;
        }
        _changed.notify_all();
        _helper.join();
    }

    UnwrittenPipe(const UnwrittenPipe&) = delete;
    UnwrittenPipe& operator=(const UnwrittenPipe&) = delete;

    bool wasRead() const { return _read; }

    const std::string path;

private:
    void letReadersGo() {
        std::unique_lock<std::mutex> lock(_mutex);
        auto finished = [this] { return _finished; };
        if (_changed.wait_for(lock, std::chrono::seconds(10), finished)) {
            return;
        }
        while (!_finished) {
            // Without blocking, the writing end opens only while a reader has the pipe open.
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                _read = true;
                close(fd);
            }
            _changed.wait_for(lock, std::chrono::milliseconds(10), finished);
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _finished = false;
    std::atomic<bool> _read{false};
    std::thread _helper;
};

// The middle of the first character of a text in the document, in viewport coordinates.
QPoint pointOf(QTextBrowser* browser, const std::string& text) {
    QPoint point;
    onGui([&] {
        QTextCursor found = browser->document()->find(QString::fromStdString(text));
        QTextCursor cursor(browser->document());
        cursor.setPosition(found.selectionStart());
        QRect before = browser->cursorRect(cursor);
        cursor.setPosition(found.selectionStart() + 1);
        QRect after = browser->cursorRect(cursor);
        point = QPoint((before.left() + after.left()) / 2, before.center().y());
    });
    return point;
}

// A real mouse event on the browser's viewport, where Qt delivers them.
void mouse(QTextBrowser* browser, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button)
                                                             : Qt::MouseButtons(Qt::NoButton);
    sendMouse(browser->viewport(), type, at.x(), at.y(), button, held);
}

void click(QTextBrowser* browser, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(browser, QEvent::MouseButtonPress, at, button);
    mouse(browser, QEvent::MouseButtonRelease, at, button);
}

// A pane shown as a window of its own: events fire only from a visible widget.
class ShownBrowserPane : public ::testing::Test {
protected:
    void SetUp() override {
        pane = std::make_unique<GBrowserPane>();
        showTopLevel(pane->getWidget());
        onGui([this] { browserOf(*pane)->resize(400, 300); });
    }

    void TearDown() override {
        QWidget* widget = pane->getWidget();
        pane.reset();
        onGui([widget] { delete widget; });
    }

    QPoint pointOf(const std::string& text) const { return ::pointOf(browserOf(*pane), text); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(browserOf(*pane), QEvent::MouseButtonPress, at, button);
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(browserOf(*pane), QEvent::MouseButtonRelease, at, button);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        ::click(browserOf(*pane), at, button);
    }

    // The page as it shows once painted, which loads its images.
    std::string paintedText() {
        onGui([this] { browserOf(*pane)->viewport()->grab(); });
        return plainTextOf(*pane);
    }

    // Counts the pixels of a colour in the pane as it paints itself now.
    int pixelsOf(const QColor& colour) {
        int count = 0;
        onGui([&] {
            QImage shot = browserOf(*pane)->viewport()->grab().toImage();
            for (int y = 0; y < shot.height(); y++) {
                for (int x = 0; x < shot.width(); x++) {
                    count += QColor(shot.pixel(x, y)) == colour ? 1 : 0;
                }
            }
        });
        return count;
    }

    std::unique_ptr<GBrowserPane> pane;
    EventLog log;
};

const char* const TWO_LINKS = "<p><a href=\"first.html\">first link</a> plain words "
                              "<a href=\"second.html\">second link</a></p>";

} // namespace

TEST(GBrowserPaneTest, StartsHiddenEmptyAndReadOnly) {
    GBrowserPane pane;
    EXPECT_EQ(pane.getType(), "GBrowserPane");
    EXPECT_EQ(pane.getWidget()->objectName().toStdString(),
              "_Internal_QTextBrowser_" + std::to_string(pane.getID()));
    EXPECT_NE(dynamic_cast<_Internal_QTextBrowser*>(pane.getInternalWidget()), nullptr);
    EXPECT_FALSE(pane.isVisible());
    EXPECT_FALSE(pane.isEditable());
    EXPECT_TRUE(pane.isLineWrap());
    EXPECT_EQ(pane.getPageUrl(), "");
    EXPECT_EQ(pane.getContentType(), "");
    EXPECT_EQ(plainTextOf(pane), "");
    EXPECT_EQ(pane.getWidget()->focusPolicy(), Qt::StrongFocus);
}

TEST(GBrowserPaneTest, TextIsReadBackAsHtmlAndLeavesPageUrlAndContentType) {
    GBrowserPane pane;
    pane.setContentType("text/plain");
    pane.setText("a < b & c");
    EXPECT_EQ(plainTextOf(pane), "a < b & c");
    std::string html = pane.getText();
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML", 0), 0u);
    EXPECT_NE(html.find("a &lt; b &amp; c"), std::string::npos);

    pane.setText("<b>bold</b>");
    EXPECT_EQ(plainTextOf(pane), "bold");
    EXPECT_NE(pane.getText().find("font-weight:600"), std::string::npos);

    pane.clearText();
    EXPECT_EQ(plainTextOf(pane), "");
    EXPECT_EQ(pane.getContentType(), "text/plain");
    EXPECT_EQ(pane.getPageUrl(), "");

    std::istringstream stream("<i>streamed</i>");
    pane.readTextFromFile(stream);
    EXPECT_EQ(plainTextOf(pane), "streamed");
    EXPECT_EQ(pane.getPageUrl(), "");
}

TEST_F(TempFolderTest, BrowserPaneReadsFilesWithTheirContentType) {
    GBrowserPane pane;
    const std::string page = write("page.html", "<h1>Title</h1>");
    pane.readTextFromFile(page);
    EXPECT_EQ(plainTextOf(pane), "Title");
    EXPECT_EQ(pane.getPageUrl(), page);
    EXPECT_EQ(pane.getContentType(), "text/html");

    const std::string notes = write("notes.TXT", "just text");
    pane.readTextFromFile(notes);
    EXPECT_EQ(plainTextOf(pane), "just text");
    EXPECT_EQ(pane.getContentType(), "text/plain");
    const std::string bare = write("README", "no extension");
    pane.readTextFromFile(bare);
    EXPECT_EQ(pane.getContentType(), "text/html");

    // Neither a missing file, a folder, nor a file over the size limit changes anything.
    for (const std::string& unreadable :
         {folder + "/missing.txt", folder, writeOversizedFile(temp, "huge.html")}) {
        pane.readTextFromFile(unreadable);
        EXPECT_EQ(plainTextOf(pane), "no extension");
        EXPECT_EQ(pane.getPageUrl(), bare);
        EXPECT_EQ(pane.getContentType(), "text/html");
    }
}

TEST_F(TempFolderTest, BrowserPaneLoadsALocalUrlGivenAtConstruction) {
    const std::string page = write("start.html", "<p>from a file</p>");
    const std::string url = "file://" + page;
    GBrowserPane pane(url);
    EXPECT_EQ(pane.getPageUrl(), url);
    EXPECT_EQ(plainTextOf(pane), "from a file");
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(pane.getContentType(), "");
}

// Qt lays a page this long out in steps and, until it is done, sizes the scroll bar from the
// part laid out so far.
TEST_F(ShownBrowserPane, ScrollsToEitherEndOfALongPage) {
    QString page;
    for (int i = 0; i < 15000; i++) {
        page += QString("<p>line %1</p>").arg(i);
    }
    QTextBrowser* browser = browserOf(*pane);
    // Whether the document's end is inside the viewport now.
    auto endInView = [browser] {
        QTextCursor end(browser->document());
        end.movePosition(QTextCursor::End);
        return browser->viewport()->rect().intersects(browser->cursorRect(end));
    };
    bool atEnd = false;
    bool atStart = true;
    onGui([&] {
        browser->setText(page);
        pane->scrollToBottom();
        atEnd = endInView();
        pane->scrollToTop();
        atStart = browser->verticalScrollBar()->value() == 0 && !endInView();
    });
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(atStart);
}

TEST_F(ShownBrowserPane, LeftClickOnALinkIsReportedOnceAndNotFollowed) {
    pane->setText(TWO_LINKS);
    pane->setActionCommand("browse");
    pane->setLinkListener(log.listener());
    const QPoint first = pointOf("first link");
    click(first);

    ASSERT_EQ(log.events.size(), 1u);
    const GEvent& event = log.events[0];
    EXPECT_EQ(event.getName(), "linkclick");
    EXPECT_EQ(event.getEventClass(), HYPERLINK_EVENT);
    EXPECT_EQ(event.getEventType(), HYPERLINK_CLICKED);
    EXPECT_EQ(event.getRequestURL(), "first.html");
    EXPECT_EQ(event.getSource(), pane.get());
    EXPECT_EQ(event.getActionCommand(), "browse");
    EXPECT_EQ(event.getButton(), static_cast<int>(Qt::LeftButton));
    EXPECT_EQ(event.getX(), first.x());
    EXPECT_EQ(event.getY(), first.y());
    EXPECT_TRUE(log.allOnGuiThread);
    EXPECT_EQ(plainTextOf(*pane), "first link plain words second link");

    pane->removeLinkListener();
    EXPECT_FALSE(pane->isAcceptingEvent("linkclick"));
}

TEST_F(ShownBrowserPane, OnlyALeftPressAndReleaseOnTheSameLinkIsReported) {
    pane->setText(TWO_LINKS);
    pane->setLinkListener(log.listener());
    const QPoint first = pointOf("first link");
    const QPoint second = pointOf("second link");
    const QPoint plain = pointOf("plain words");

    // Qt's own release handling may follow a link in these cases: each starts afresh.
    press(first);
    release(second);
    pane->setText(TWO_LINKS);
    click(second, Qt::RightButton);
    pane->setText(TWO_LINKS);
    click(plain);
    EXPECT_TRUE(log.events.empty());

    // The press on the first link is remembered across clicks outside every link.
    pane->setText(TWO_LINKS);
    press(first);
    release(plain);
    press(plain);
    release(first);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].getRequestURL(), "first.html");

    // Once reported, the link must be pressed again.
    press(plain);
    release(first);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(ShownBrowserPane, WithoutAListenerTheBrowserFollowsARelativeLink) {
    TempFolder temp;
    temp.write("next.html", "<p>the next page</p>");
    const std::string start =
        temp.write("start.html", "<p><a href=\"next.html\">go on</a> to the next page</p>");
    pane->readTextFromUrl("file://" + start);
    pane->setEventListener("mousepress", log.listener());
    click(pointOf("go on"));
    EXPECT_EQ(plainTextOf(*pane), "the next page");
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TempFolderTest, DetachedBrowserPaneWidgetIsAPlainBrowser) {
    write("next.html", "<p>followed</p>");
    const std::string start = write("start.html", "<p><a href=\"next.html\">link</a></p>");
    auto pane = std::make_unique<GBrowserPane>("file://" + start);
    bool fired = false;
    pane->setLinkListener([&fired] { fired = true; });
    auto* browser = static_cast<QTextBrowser*>(pane->getWidget());
    showTopLevel(browser);
    pane.reset();

    click(browser, pointOf(browser, "link"));
    EXPECT_FALSE(fired);
    std::string text;
    onGui([&] { text = browser->toPlainText().toStdString(); });
    EXPECT_EQ(text, "followed");
    onGui([browser] { delete browser; });
}

TEST_F(ShownBrowserPane, ShowsDataImagesInEitherEncoding) {
    const QColor red(255, 0, 0);
    const std::string png = base64Png(red, 20);
    std::string wrapped;
    for (size_t at = 0; at < png.size(); at += 76) {
        wrapped += png.substr(at, 76) + "\n";
    }
    const QByteArray percent = QByteArray::fromBase64(QByteArray::fromStdString(png));
    for (const std::string& url :
         {"data:image/png;base64," + png, "data:image/png;base64," + wrapped,
          "data:image/png," + percent.toPercentEncoding().toStdString()}) {
        pane->setText("<p><img src=\"" + url + "\"></p>");
        EXPECT_EQ(pixelsOf(red), 20 * 20) << url.substr(0, 30);
    }

    QVariant resource;
    onGui([&] {
        resource = browserOf(*pane)->loadResource(
            QTextDocument::ImageResource,
            QUrl(QString::fromStdString("data:image/png;base64," + png)));
    });
    ASSERT_TRUE(resource.canConvert<QImage>());
    EXPECT_EQ(resource.value<QImage>().size(), QSize(20, 20));
}

// What a page keeps for an image that does not load is the same picture as for a missing file,
// so painting never decodes its bytes again. A header that claims too many pixels is refused
// before they are allocated.
TEST_F(ShownBrowserPane, ImagesThatDoNotLoadAreKeptAsFailures) {
    const QColor red(255, 0, 0);
    const std::string png = base64Png(red, 20);
    QImage overCap(8193, 8193, QImage::Format_Mono);
    overCap.fill(0);
    TempFolder temp;
    const std::string missing = "file://" + temp.path + "/missing.png";
    auto keptFor = [this](const std::string& url) {
        pane->setText("<p>before <img src=\"" + url + "\"> after</p>");
        QVariant kept;
        onGui([&] {
            QTextBrowser* browser = browserOf(*pane);
            browser->viewport()->grab();
            kept = browser->document()->resource(QTextDocument::ImageResource,
                                                 QUrl(QString::fromStdString(url)));
        });
        return kept;
    };
    const QVariant failure = keptFor(missing);
    ASSERT_EQ(failure.userType(), QMetaType::QImage);
    ASSERT_FALSE(failure.value<QImage>().isNull());

    for (const std::string& url :
         {"data:image/png;base64,AAAAAAAA" + png.substr(8),
          "data:image/png;base64," + pngOf(overCap).toBase64().toStdString()}) {
        const QVariant kept = keptFor(url);
        EXPECT_EQ(kept.userType(), QMetaType::QImage) << url.substr(0, 40);
        EXPECT_EQ(kept.value<QImage>(), failure.value<QImage>()) << url.substr(0, 40);
        EXPECT_EQ(pixelsOf(red), 0);
    }
}

// A pipe, a device or a file over the size limit, as a page or as a file a page names, shows
// as a missing file does, at once: nothing waits on the pipe or reads the device without end.
TEST_F(ShownBrowserPane, PagesAndTheFilesTheyNameAreReadOnlyFromRegularFiles) {
    TempFolder temp;
    const std::string oversized = writeOversizedFile(temp, "huge.html");
    struct Way {
        const char* what;
        std::function<void(const std::string&)> load;
    };
    const Way ways[] = {
        {"page", [this](const std::string& path) { pane->readTextFromUrl(path); }},
        {"page URL", [this](const std::string& path) { pane->readTextFromUrl("file://" + path); }},
        {"image",
         [this](const std::string& path) {
             pane->setText("<p>before <img src=\"" + path + "\"> after</p>");
         }},
        {"style sheet",
         [this](const std::string& path) {
             pane->setText("<link rel=\"stylesheet\" type=\"text/css\" href=\"" + path +
                           "\"><p>styled</p>");
         }},
    };
    int pipes = 0;
    for (const Way& way : ways) {
        pane->setText("old page");
        way.load(temp.path + "/missing.html");
        const std::string asMissing = paintedText();
        for (const std::string& path : {std::string("/dev/zero"), oversized}) {
            pane->setText("old page");
            way.load(path);
            EXPECT_EQ(paintedText(), asMissing) << way.what << " " << path;
        }
        UnwrittenPipe pipe(temp.path + "/pipe" + std::to_string(pipes++));
        pane->setText("old page");
        way.load(pipe.path);
        EXPECT_EQ(paintedText(), asMissing) << way.what << " pipe";
        EXPECT_FALSE(pipe.wasRead()) << way.what;
    }
}
