#include "graphics/gbrowserpane.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/guitesting.h"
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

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

    // Neither a missing file nor a folder changes anything.
    for (const std::string& unreadable : {folder + "/missing.txt", folder}) {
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

TEST_F(ShownBrowserPane, ShowsABase64ImageAndSkipsACorruptedOne) {
    const QColor red(255, 0, 0);
    const std::string png = base64Png(red, 20);
    pane->setText("<p><img src=\"data:image/png;base64," + png + "\"></p>");
    EXPECT_EQ(pixelsOf(red), 20 * 20);

    QVariant resource;
    onGui([&] {
        resource = browserOf(*pane)->loadResource(
            QTextDocument::ImageResource,
            QUrl(QString::fromStdString("data:image/png;base64," + png)));
    });
    ASSERT_TRUE(resource.canConvert<QImage>());
    EXPECT_EQ(resource.value<QImage>().size(), QSize(20, 20));

    // The PNG signature gone: no image, and no error.
    const std::string corrupted = "AAAAAAAA" + png.substr(8);
    pane->setText("<p><img src=\"data:image/png;base64," + corrupted + "\"></p>");
    EXPECT_EQ(pixelsOf(red), 0);
}
