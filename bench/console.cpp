// Lines written to std::cout through the graphical console beside the same
// lines appended directly to a QPlainTextEdit on the GUI thread, in one run
// under the library's start-up. While lines are timed, the console's echo
// goes to /dev/null.
#include "console/console.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "guibenchmain.h"

namespace {

using Clock = std::chrono::steady_clock;

const int LINE_COUNT = 10000;
const int LINE_LENGTH = 60;
const int ITERATIONS = 3;

const std::vector<std::string>& lines() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        for (int i = 0; i < LINE_COUNT; i++) {
            std::string line = "line " + std::to_string(i) + ": ";
            while (line.size() < LINE_LENGTH) {
                line += static_cast<char>('a' + line.size() % 26);
            }
            made.push_back(line);
        }
        return made;
    }();
    return all;
}

void onGui(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

// Points the process's standard output at /dev/null while it lives.
class EchoToDevNull {
public:
    EchoToDevNull() : _saved(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
    ~EchoToDevNull() {
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
    }

private:
    int _saved;
};

// Times each write and reports lines per second, the median and the 99th
// percentile of one write in microseconds. Each iteration starts on an empty
// text.
void timeEachLine(benchmark::State& state, const std::function<void()>& clear,
                  const std::function<void(const std::string&)>& write,
                  const std::function<void()>& finish) {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(LINE_COUNT) * ITERATIONS);
    EchoToDevNull echo;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        for (const std::string& line : lines()) {
            Clock::time_point start = Clock::now();
            write(line);
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        finish();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(LINE_COUNT) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void clearConsoleText() {
    onGui([] { getConsoleWindow()->getWidget()->findChild<QTextEdit*>()->clear(); });
}

void BM_ConsoleLinesEndingInNewline(benchmark::State& state) {
    timeEachLine(
        state, clearConsoleText, [](const std::string& line) { std::cout << line << '\n'; },
        [] { std::cout.flush(); });
}

void BM_ConsoleLinesEndingInEndl(benchmark::State& state) {
    timeEachLine(
        state, clearConsoleText, [](const std::string& line) { std::cout << line << std::endl; },
        [] {});
}

// Baseline: the same lines appended on the GUI thread itself to a plain text
// edit of the console's size.
void BM_PlainTextEditAppendOnGuiThread(benchmark::State& state) {
    onGui([&] {
        QPlainTextEdit edit;
        edit.resize(900, 500);
        edit.show();
        timeEachLine(
            state, [&] { edit.clear(); },
            [&](const std::string& line) { edit.appendPlainText(QString::fromStdString(line)); },
            [] {});
    });
}

BENCHMARK(BM_ConsoleLinesEndingInNewline)
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ConsoleLinesEndingInEndl)
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainTextEditAppendOnGuiThread)
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
