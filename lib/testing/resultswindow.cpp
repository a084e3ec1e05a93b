#include "testing/resultswindow.h"

#include "graphics/gbrowserpane.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "io/filelib.h"
#include "testing/simpletest.h"

#include <QCoreApplication>
#include <QScrollBar>

namespace {

const double WINDOW_WIDTH = 700;
const double WINDOW_HEIGHT = 600;
const char* const STYLE_SHEET = "testing/styles.css";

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
    if (!readEntireFile(STYLE_SHEET, css)) {
        css.clear();
    }
    return css;
}

} // namespace tolvanelib

namespace SimpleTest {

void setTextPreserveScroll(GBrowserPane* pane, std::string html, bool preserve) {
    auto* browser = dynamic_cast<_Internal_QTextBrowser*>(pane->getInternalWidget());
    if (!browser) {
        return;
    }
    GThread::runOnQtGuiThread([browser, &html, preserve] {
        QScrollBar* scrollBar = browser->verticalScrollBar();
        int position = scrollBar->value();
        browser->setHtml(QString::fromStdString(html));
        if (preserve) {
            scrollBar->setValue(position);
            scrollBar->setSliderPosition(position);
        }
    });
    if (!preserve) {
        // The pane finishes the layout of a long page before it scrolls to the end.
        pane->scrollToBottom();
    }
}

} // namespace SimpleTest
