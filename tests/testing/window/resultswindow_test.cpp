// The runner's results window and page, shown for real in a browser pane.
#include "testing/resultswindow.h"
#include "testing/simpletest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "graphics/gbrowserpane.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "io/filelib.h"
#include "support/tempfolder.h"

// The page shows where these tests and the failing check stand.
const int PASSES_LINE = __LINE__ + 1;
PROVIDED_TEST("passes") {
    EXPECT_EQUAL(1, 1);
}

const int FAILS_LINE = __LINE__ + 1;
PROVIDED_TEST("fails") {
    EXPECT_EQUAL(1, 2);
}

namespace {

using namespace SimpleTest;

void onGui(const std::function<void()>& func) {
    GThread::runOnQtGuiThread(func);
}

QScrollBar* scrollBarOf(GBrowserPane& pane) {
    return static_cast<QTextBrowser*>(pane.getWidget())->verticalScrollBar();
}

// The page as the pane reads it back after taking the HTML.
std::string shownAs(const std::string& html) {
    GBrowserPane pane;
    pane.setText(html);
    return pane.getText();
}

std::string shippedStyleSheet() {
    return readEntireFile(TOLVANE_STYLE_SHEET_SOURCE);
}

// The working folder's sheet wins; without a readable one the page keeps the library's own.
TEST(ResultsWindow, StyleSheetFromTheWorkingFolderElseTheLibrarys) {
    const std::string shipped = shippedStyleSheet();
    ASSERT_NE(shipped, "");
    EXPECT_EQ(tolvanelib::readResultsStyleSheet(), shipped);
    const std::string own = "li { color: teal; }";
    struct Folder {
        std::string sheetPath; // what the folder holds, empty for nothing
        std::string expected;
    } folders[] = {
        {"", shipped},
        {"testing/styles.css", own},
        {"testing/styles.css/not-a-file", shipped},
        {"styles.css", shipped},
    };
    std::filesystem::path here = std::filesystem::current_path();
    for (const Folder& folder : folders) {
        SCOPED_TRACE("a folder holding '" + folder.sheetPath + "'");
        TempFolder working;
        if (!folder.sheetPath.empty()) {
            working.write(folder.sheetPath, own);
        }
        std::filesystem::current_path(working.path);
        EXPECT_EQ(tolvanelib::readResultsStyleSheet(), folder.expected);
        std::filesystem::current_path(here);
    }
}

Vector<TestGroup> manyTests(int count, TestResult result) {
    TestGroup group{"many.cpp", {}, true};
    for (int i = 0; i < count; i++) {
        group.tests.add(SimpleTest::Test{"test " + std::to_string(i), " (PROVIDED_TEST, line   1) ",
                                         nullptr, result, "    detail\n"});
    }
    return {group};
}

class ResultsPane : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<GWindow>(300, 200, true);
        pane = new GBrowserPane();
        window->addToRegion(pane, "Center");
    }

    std::unique_ptr<GWindow> window;
    GBrowserPane* pane = nullptr;
};

TEST_F(ResultsPane, ShowsThePageItRenders) {
    Vector<TestGroup> groups = manyTests(3, FAIL);
    EXPECT_EQ(displayResults(pane, "li { color: red; }", groups, 0, 3), "");
    EXPECT_EQ(pane->getText(), shownAs(resultsPage("li { color: red; }", groups, 0, 3, "")));
}

// Whether the document's end is inside the browser's viewport.
bool endInView(QTextBrowser* browser) {
    QTextCursor end(browser->document());
    end.movePosition(QTextCursor::End);
    return browser->viewport()->rect().intersects(browser->cursorRect(end));
}

// A page shown while tests run comes with the next frame: waits until the pane shows it.
void waitUntilShown(GBrowserPane& pane, const std::string& html) {
    const std::string expected = shownAs(html);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pane.getText() != expected && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(pane.getText(), expected);
}

// Long enough for Qt to lay the page out in steps.
TEST_F(ResultsPane, KeepsTheScrollPositionWhileRunningAndEndsAtTheEnd) {
    const int count = 1500;
    Vector<TestGroup> groups = manyTests(count, RUNNING);
    displayResults(pane, "", groups, -1, -1);
    waitUntilShown(*pane, resultsPage("", groups, -1, -1, ""));
    onGui([this] { scrollBarOf(*pane)->setValue(40); });
    groups[0].tests[count - 1].result = PASS;
    displayResults(pane, "", groups, -1, -1);
    waitUntilShown(*pane, resultsPage("", groups, -1, -1, ""));
    int value = 0;
    onGui([&] { value = scrollBarOf(*pane)->value(); });
    EXPECT_EQ(value, 40);
    displayResults(pane, "", groups, 0, count);
    bool atEnd = false;
    onGui([&] { atEnd = endInView(static_cast<QTextBrowser*>(pane->getWidget())); });
    EXPECT_TRUE(atEnd);
}

// Keeps the GUI thread busy from start() until release(), so that every page made meanwhile
// waits for the same frame, and counts the pages the browser takes from the start on.
class GuiThreadHold {
public:
    // Returns once the GUI thread holds; findBrowser runs there first.
    void start(std::function<QTextBrowser*()> findBrowser) {
        GThread::runOnQtGuiThreadAsync([this, findBrowser] {
            QObject::connect(findBrowser(), &QTextEdit::textChanged, [this] { renders++; });
            std::unique_lock<std::mutex> lock(mutex);
            holding = true;
            changed.notify_all();
            heldTooLong =
                !changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        });
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [this] { return holding; }));
    }

    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Whether the hold ended by release(), and not by running out of time.
    bool releasedInTime() {
        std::lock_guard<std::mutex> lock(mutex);
        return released && !heldTooLong;
    }

    std::atomic<int> renders{0};

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    bool heldTooLong = false;
};

TEST_F(ResultsPane, ShowsOnlyTheLatestOfThePagesMadeBeforeItsFrame) {
    Vector<TestGroup> groups = manyTests(100, WAITING);
    GuiThreadHold hold;
    hold.start([this] { return static_cast<QTextBrowser*>(pane->getWidget()); });
    for (SimpleTest::Test& test : groups[0].tests) {
        test.result = RUNNING;
        displayResults(pane, "", groups, -1, -1);
        test.result = PASS;
        displayResults(pane, "", groups, -1, -1);
    }
    hold.release();
    waitUntilShown(*pane, resultsPage("", groups, -1, -1, ""));
    EXPECT_TRUE(hold.releasedInTime());
    EXPECT_EQ(hold.renders, 1);
}

// A location's line in the test's own group, right-aligned in three places.
std::string inItsFile(int line) {
    std::string number = std::to_string(line);
    return "line " + std::string(3 - number.size(), ' ') + number;
}

// The rows of one group of this file's two tests, with their locations.
std::string groupRows(const std::string& group, const std::string& passes,
                      const std::string& fails) {
    return "<li class=\"title\"> Tests from " + group + "</li><hr>\n" +
           "<li class=\"pass\"><b>Correct</b>  (PROVIDED_TEST, " + passes + ")  passes</li>\n" +
           "<hr>\n" + "<li class=\"fail\"><b>Incorrect</b>  (PROVIDED_TEST, " + fails +
           ")  fails</li>" + "<li class=\"fail\"><pre>    Line " + std::to_string(FAILS_LINE + 1) +
           ": EXPECT_EQUAL failed: 1 != 2\n"
           "                    1 = 1\n"
           "                    2 = 2\n"
           "</pre></li>\n<hr>\n";
}

// The results windows open now.
std::set<QWidget*> resultsWindows() {
    std::set<QWidget*> found;
    onGui([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle().startsWith("SimpleTest ")) {
                found.insert(widget);
            }
        }
    });
    return found;
}

// The results window opened since those in before.
QWidget* newResultsWindow(const std::set<QWidget*>& before) {
    for (QWidget* window : resultsWindows()) {
        if (before.count(window) == 0) {
            return window;
        }
    }
    return nullptr;
}

TEST(ResultsWindow, RunnerShowsTheFinalPageScrolledToItsEnd) {
    const std::set<QWidget*> before = resultsWindows();
    ASSERT_TRUE(::runSimpleTests(CHOICE_ALL, WHERE_WINDOW));
    QWidget* window = newResultsWindow(before);
    ASSERT_NE(window, nullptr);
    std::string title;
    QSize size;
    std::string html;
    int value = -1;
    int maximum = -2;
    onGui([&] {
        title = window->windowTitle().toStdString();
        size = window->size();
        auto* browser = window->findChild<QTextBrowser*>();
        html = browser->toHtml().toStdString();
        value = browser->verticalScrollBar()->value();
        maximum = browser->verticalScrollBar()->maximum();
    });
    EXPECT_EQ(title, "SimpleTest " + QCoreApplication::applicationName().toStdString());
    EXPECT_EQ(value, maximum);
    // Room for the 700 by 600 canvas the window was made with.
    EXPECT_GE(size.width(), 700);
    EXPECT_GE(size.height(), 600);
    std::string page =
        "<html><style>" + shippedStyleSheet() + "</style><body><ul>" +
        groupRows("PROVIDED_TEST", "resultswindow_test.cpp:" + std::to_string(PASSES_LINE),
                  "resultswindow_test.cpp:" + std::to_string(FAILS_LINE)) +
        groupRows("resultswindow_test.cpp", inItsFile(PASSES_LINE), inItsFile(FAILS_LINE)) +
        "</ul><h3> Passed 2 of 4 tests. </h3></body></html>";
    EXPECT_EQ(html, shownAs(page));
}

// The runner's pages while its tests run wait for frames: with the GUI thread held from the
// first test to the last, the pages of all the tests between come to one frame, and the final
// page is the last one shown.
TEST(ResultsWindow, RunnerShowsItsPagesAtMostOnceAFrameAndEndsWithTheFinalPage) {
    const int count = 300;
    const std::set<QWidget*> before = resultsWindows();
    GuiThreadHold hold;
    auto newBrowser = [&before] { return newResultsWindow(before)->findChild<QTextBrowser*>(); };
    const std::string location = " (PROVIDED_TEST, line   1) ";
    TestGroup group{"many.cpp", {}, true};
    group.tests.add(
        SimpleTest::Test{"holds", location, [&] { hold.start(newBrowser); }, WAITING, ""});
    for (int i = 1; i < count - 1; i++) {
        group.tests.add(
            SimpleTest::Test{"test " + std::to_string(i), location, [] {}, WAITING, ""});
    }
    group.tests.add(SimpleTest::Test{"releases", location,
                                     [&] {
                                         hold.release();
                                         doFail("released", 0);
                                     },
                                     WAITING, ""});
    Vector<TestGroup> groups{group};
    runSelectedGroups(groups, WHERE_WINDOW);
    EXPECT_TRUE(hold.releasedInTime());
    // The frame that was due when the hold ended, perhaps one more, and the final page.
    EXPECT_GE(hold.renders, 1);
    EXPECT_LE(hold.renders, 3);
    std::string html;
    onGui([&] { html = newBrowser()->toHtml().toStdString(); });
    EXPECT_EQ(html, shownAs(resultsPage(tolvanelib::readResultsStyleSheet(), groups, count - 1,
                                        count, "")));
}

} // namespace
