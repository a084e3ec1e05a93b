// The runner's results window and page, shown for real in a browser pane.
#include "testing/resultswindow.h"
#include "testing/simpletest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/gbrowserpane.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "io/filelib.h"
#include "support/tempfolder.h"

PROVIDED_TEST("passes") {
    EXPECT_EQUAL(1, 1);
}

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

TEST(ResultsWindow, StyleSheetReadFromTheWorkingFolder) {
    EXPECT_NE(shippedStyleSheet(), "");
    EXPECT_EQ(tolvanelib::readResultsStyleSheet(), shippedStyleSheet());
    std::filesystem::path here = std::filesystem::current_path();
    TempFolder elsewhere;
    std::filesystem::current_path(elsewhere.path);
    EXPECT_EQ(tolvanelib::readResultsStyleSheet(), "");
    std::filesystem::current_path(here);
}

Vector<TestGroup> manyTests(int count, TestResult result) {
    TestGroup group{"many.cpp", {}, true};
    for (int i = 0; i < count; i++) {
        group.tests.add(Test{"test " + std::to_string(i), " (PROVIDED_TEST, line   1) ", nullptr,
                             result, "    detail\n"});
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

// Long enough for Qt to lay the page out in steps.
TEST_F(ResultsPane, KeepsTheScrollPositionWhileRunningAndEndsAtTheEnd) {
    const int count = 1500;
    Vector<TestGroup> groups = manyTests(count, RUNNING);
    displayResults(pane, "", groups, -1, -1);
    onGui([this] { scrollBarOf(*pane)->setValue(40); });
    groups[0].tests[count - 1].result = PASS;
    displayResults(pane, "", groups, -1, -1);
    int value = 0;
    onGui([&] { value = scrollBarOf(*pane)->value(); });
    EXPECT_EQ(value, 40);
    displayResults(pane, "", groups, 0, count);
    bool atEnd = false;
    onGui([&] { atEnd = endInView(static_cast<QTextBrowser*>(pane->getWidget())); });
    EXPECT_TRUE(atEnd);
}

// The rows of one group of this file's two tests, with their locations.
std::string groupRows(const std::string& group, const std::string& passes,
                      const std::string& fails) {
    return "<li class=\"title\"> Tests from " + group + "</li><hr>\n" +
           "<li class=\"pass\"><b>Correct</b>  (PROVIDED_TEST, " + passes + ")  passes</li>\n" +
           "<hr>\n" + "<li class=\"fail\"><b>Incorrect</b>  (PROVIDED_TEST, " + fails +
           ")  fails</li>" +
           "<li class=\"fail\"><pre>    Line 26: EXPECT_EQUAL failed: 1 != 2\n"
           "                    1 = 1\n"
           "                    2 = 2\n"
           "</pre></li>\n<hr>\n";
}

// The results window the runner opened, found among the top-level widgets.
QWidget* resultsWindow() {
    QWidget* found = nullptr;
    onGui([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle().startsWith("SimpleTest ")) {
                found = widget;
            }
        }
    });
    return found;
}

TEST(ResultsWindow, RunnerShowsTheFinalPageScrolledToItsEnd) {
    ASSERT_TRUE(::runSimpleTests(CHOICE_ALL, WHERE_WINDOW));
    QWidget* window = resultsWindow();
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
        groupRows("PROVIDED_TEST", "resultswindow_test.cpp:21", "resultswindow_test.cpp:25") +
        groupRows("resultswindow_test.cpp", "line  21", "line  25") +
        "</ul><h3> Passed 2 of 4 tests. </h3></body></html>";
    EXPECT_EQ(html, shownAs(page));
}

} // namespace
