#include "testing/resultswindow.h"

#include "graphics/gbrowserpane.h"
#include "graphics/grepaintscheduler.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "io/filelib.h"
#include "system/crashreleasedmutex.h"
#include "testing/resultspage.h"

#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <memory>
#include <mutex>

namespace {

const double WINDOW_WIDTH = 700;
const double WINDOW_HEIGHT = 600;
const char* const STYLE_SHEET = "testing/styles.css";
const char* const CARRIED_STYLE_SHEET = ":/testing/styles.css";

// The latest page of one pane, written by the runner's thread and read by the GUI thread.
struct PaneResults {
    const QWidget* browser = nullptr;
    tolvanelib::CrashReleasedMutex mutex;
    tolvanelib::ResultsPage page;
};

// The pieces of the page shown last, kept for the next page of the same pane (an update rewrites
// every piece that differs, so a pane gone from the same address does no harm). Never destroyed:
// a runner's thread may still show a page while the process exits.
struct LastShown {
    tolvanelib::CrashReleasedMutex mutex;
    std::shared_ptr<PaneResults> results;
};

LastShown& lastShown() {
    static auto* last = new LastShown;
    return *last;
}

std::shared_ptr<PaneResults> paneResultsFor(const QWidget* browser) {
    LastShown& last = lastShown();
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(last.mutex);
    if (!last.results || last.results->browser != browser) {
        last.results = std::make_shared<PaneResults>();
        last.results->browser = browser;
    }
    return last.results;
}

_Internal_QTextBrowser* browserOf(GBrowserPane* pane) {
    return dynamic_cast<_Internal_QTextBrowser*>(pane->getInternalWidget());
}

std::string pageOf(PaneResults& results) {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(results.mutex);
    return results.page.text();
}

// On the GUI thread.
void replacePage(QTextBrowser* browser, const std::string& html, bool preserve) {
    QScrollBar* scrollBar = browser->verticalScrollBar();
    int position = scrollBar->value();
    browser->setHtml(QString::fromStdString(html));
    if (preserve) {
        scrollBar->setValue(position);
        scrollBar->setSliderPosition(position);
    }
}

} // namespace

namespace tolvanelib {

GBrowserPane* openResultsWindow() {
    auto* window = new GWindow(WINDOW_WIDTH, WINDOW_HEIGHT, true);
    auto* pane = new GBrowserPane("", nullptr);
    window->setTitle("SimpleTest " + QCoreApplication::applicationName().toStdString());
    window->setExitOnClose(true);
    window->addToRegion(pane, "Center");
    window->show();
    window->requestFocus();
    return pane;
}

std::string readResultsStyleSheet() {
    std::string css;
    if (readEntireFile(STYLE_SHEET, css)) {
        return css;
    }
    QFile carried(CARRIED_STYLE_SHEET);
    if (!carried.open(QIODevice::ReadOnly)) {
        return "";
    }
    return carried.readAll().toStdString();
}

void showResultsPage(GBrowserPane* pane, const std::string& css,
                     const Vector<SimpleTest::TestGroup>& groups, int passed, int total,
                     const std::string& praise) {
    _Internal_QTextBrowser* browser = browserOf(pane);
    if (!browser) {
        return;
    }
    std::shared_ptr<PaneResults> results = paneResultsFor(browser);
    {
        std::lock_guard<tolvanelib::CrashReleasedMutex> lock(results->mutex);
        results->page.update(css, groups, passed, total, praise);
    }
    if (total != -1) {
        SimpleTest::setTextPreserveScroll(pane, pageOf(*results), false);
        return;
    }
    // A page that waits for its frame is built then, from the pieces as they are by that time.
    RepaintScheduler::instance().markDirty(
        browser, browser, [results, browser] { replacePage(browser, pageOf(*results), true); });
}

} // namespace tolvanelib

namespace SimpleTest {

void setTextPreserveScroll(GBrowserPane* pane, std::string html, bool preserve) {
    _Internal_QTextBrowser* browser = browserOf(pane);
    if (!browser) {
        return;
    }
    // A page still waiting for its frame is older than this one.
    tolvanelib::RepaintScheduler::instance().forget(browser);
    GThread::runOnQtGuiThread([browser, &html, preserve] { replacePage(browser, html, preserve); });
    if (!preserve) {
        // The pane finishes the layout of a long page before it scrolls to the end.
        pane->scrollToBottom();
    }
}

} // namespace SimpleTest
