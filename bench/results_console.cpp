// The test runner in a program with the graphical console: 100, 300 and 1,000 registered tests
// reported on the console and in the results window at once, beside the same run reported on
// the console alone. The window's pages must leave the GUI thread time for the console's lines.
// The console echoes the report to standard output; the figures are the lines starting "BM_".
#include "console/console.h"

#include <benchmark/benchmark.h>

#include "testing/simpletest.h"

#include "guibenchmain.h"
#include "runnerbench.h"

namespace {

void BM_RunnerOnConsoleAndInResultsWindow(benchmark::State& state) {
    runnerbench::runAllGroups(state, WHERE_BOTH);
}

void BM_RunnerOnConsole(benchmark::State& state) {
    runnerbench::runAllGroups(state, WHERE_CONSOLE);
}

} // namespace

BENCHMARK(BM_RunnerOnConsoleAndInResultsWindow)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerOnConsole)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
