// The test runner with its results window: 100, 300 and 1,000 registered tests, each run in its
// kind's group and its file's group as a run of all groups does, beside the final page of the
// same run set once on a plain QTextBrowser and laid out to its end. Runs under the library's own
// start-up, from the folder that holds the page's style sheet; each run leaves its window open,
// as the runner does.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <string>

#include "graphics/gthread.h"
#include "testing/resultswindow.h"
#include "testing/simpletest.h"

#include "guibenchmain.h"
#include "runnerbench.h"

namespace {

using namespace SimpleTest;

void BM_RunnerInResultsWindow(benchmark::State& state) {
    runnerbench::runAllGroups(state, WHERE_WINDOW);
}

// The page the run above ends with, every test passed.
std::string finalPage(int count) {
    Vector<TestGroup> groups = runnerbench::allGroupsOf(runnerbench::tableOf(count));
    for (TestGroup& group : groups) {
        for (Test& test : group.tests) {
            test.result = PASS;
        }
    }
    return resultsPage(tolvanelib::readResultsStyleSheet(), groups, 2 * count, 2 * count, "Great!");
}

void BM_FinalPageOnPlainBrowser(benchmark::State& state) {
    runnerbench::enterProgramsFolder();
    const QString page = QString::fromStdString(finalPage(static_cast<int>(state.range(0))));
    QTextBrowser* browser = nullptr;
    GThread::runOnQtGuiThread([&] {
        browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_QuitOnClose, false);
        browser->resize(700, 600);
        browser->show();
    });
    for (auto _ : state) {
        GThread::runOnQtGuiThread([&] {
            browser->setHtml(page);
            QAbstractTextDocumentLayout* layout = browser->document()->documentLayout();
            layout->blockBoundingRect(browser->document()->lastBlock());
            browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
        });
    }
    GThread::runOnQtGuiThread([&] { delete browser; });
    state.counters["tests"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_RunnerInResultsWindow)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalPageOnPlainBrowser)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
