// Lines written to std::cout through the graphical console beside the same
// lines appended directly to a QPlainTextEdit on the GUI thread, in one run
// under the library's start-up. While lines are timed, the console's echo
// goes to /dev/null. The memory case prints a runaway loop's million lines;
// run it alone (--benchmark_filter=Memory) so that the peak is its own.
#include "console/console.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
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

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kilobytes = 0;
    while (status >> name) {
        if (name == field + ":") {
            status >> kilobytes;
            return kilobytes / 1024;
        }
    }
    return 0;
}

// The process's memory after each quarter of a million lines, its peak, and
// what a printed line costs once the first half is printed (only the
// transcript may still grow then). The baseline is the size of the text.
void BM_ConsoleMemoryMillionLines(benchmark::State& state) {
    const int total = 1000000;
    const int quarter = total / 4;
    EchoToDevNull echo;
    for (auto _ : state) {
        double textBytes = 0;
        for (int i = 0; i < total; i++) {
            const std::string& line = lines()[static_cast<size_t>(i % LINE_COUNT)];
            std::cout << line << '\n';
            textBytes += static_cast<double>(line.size() + 1);
            if ((i + 1) % quarter == 0) {
                std::cout.flush();
                int reached = (i + 1) / quarter;
                state.counters["rss_mb_" + std::to_string(reached * 250) + "k"] =
                    statusMegabytes("VmRSS");
            }
        }
        double half = state.counters["rss_mb_500k"];
        double whole = state.counters["rss_mb_1000k"];
        state.counters["bytes_per_line_2nd_half"] = (whole - half) * 1024 * 1024 / (total / 2);
        state.counters["peak_mb"] = statusMegabytes("VmHWM");
        state.counters["text_mb"] = textBytes / 1024 / 1024;
    }
}

BENCHMARK(BM_ConsoleMemoryMillionLines)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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
