// Lines written to std::cout through the graphical console beside the same
// lines appended directly to a QPlainTextEdit on the GUI thread. Each
// iteration times both, so the ratio of their speeds comes from one moment of
// the machine's load. While lines are timed, the console's echo goes to
// /dev/null. The megabyte case prints one line without a blank. The memory
// case prints a runaway loop's million lines; run it alone
// (--benchmark_filter=Memory) so that the peak is its own.
#include "console/console.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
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
#include <utility>
#include <vector>

#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "guibenchmain.h"
#include "loadaverage.h"

namespace {

using Clock = std::chrono::steady_clock;

const int LINE_LENGTH = 60;
const int ITERATIONS = 3;
const int ENDS_IN_NEWLINE = 0;
const int ENDS_IN_ENDL = 1;

std::string makeLine(int i) {
    std::string line = "line " + std::to_string(i) + ": ";
    while (line.size() < LINE_LENGTH) {
        line += static_cast<char>('a' + line.size() % 26);
    }
    return line;
}

// count lines, each different.
std::vector<std::string> lines(int count) {
    std::vector<std::string> made;
    made.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        made.push_back(makeLine(i));
    }
    return made;
}

void onGui(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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

void clearConsoleText() {
    onGui([] { getConsoleWindow()->getWidget()->findChild<QTextEdit*>()->clear(); });
}

// The lines written to std::cout, each write timed in microseconds. The time
// ends once the GUI thread has taken in the last line.
double printToConsole(const std::vector<std::string>& all, int ending,
                      std::vector<double>& micros) {
    Clock::time_point start = Clock::now();
    for (const std::string& line : all) {
        Clock::time_point written = Clock::now();
        if (ending == ENDS_IN_ENDL) {
            std::cout << line << std::endl;
        } else {
            std::cout << line << '\n';
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - written).count());
    }
    std::cout.flush();
    onGui([] {});
    return secondsSince(start);
}

// Baseline: the same lines appended on the GUI thread itself to a plain text
// edit of the console's size, made and shown in the same call, so that the
// event loop never runs in between, and timed until the last is laid out.
double appendDirectly(const std::vector<std::string>& all,
                      QTextOption::WrapMode wrapping = QTextOption::WrapAtWordBoundaryOrAnywhere) {
    double seconds = 0;
    onGui([&] {
        QPlainTextEdit edit;
        edit.resize(900, 500);
        edit.setWordWrapMode(wrapping);
        edit.show();
        Clock::time_point start = Clock::now();
        for (const std::string& line : all) {
            edit.appendPlainText(QString::fromStdString(line));
        }
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
        seconds = secondsSince(start);
    });
    return seconds;
}

// Times the console, its text emptied first, and the baseline in every
// iteration; gives the seconds of each in all, and reports the load average
// as the timing starts.
std::pair<double, double> timeConsoleAndDirect(benchmark::State& state,
                                               const std::function<double()>& console,
                                               const std::function<double()>& direct) {
    state.counters["load_avg"] = loadAverage();
    double consoleSeconds = 0;
    double directSeconds = 0;
    EchoToDevNull echo;
    for (auto _ : state) {
        state.PauseTiming();
        clearConsoleText();
        state.ResumeTiming();
        consoleSeconds += console();
        state.PauseTiming();
        directSeconds += direct();
        state.ResumeTiming();
    }
    return {consoleSeconds, directSeconds};
}

// Arguments: the line ending (0 '\n', 1 std::endl) and the number of lines.
// Reports both speeds, their ratio, and the median and 99th percentile of one
// console write in microseconds.
void BM_ConsoleLines(benchmark::State& state) {
    const int ending = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::vector<std::string> all = lines(count);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(count) * ITERATIONS);
    auto [consoleSeconds, directSeconds] = timeConsoleAndDirect(
        state, [&] { return printToConsole(all, ending, micros); },
        [&] { return appendDirectly(all); });
    std::sort(micros.begin(), micros.end());
    double printed = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.counters["lines_per_s"] = printed / consoleSeconds;
    state.counters["direct_lines_per_s"] = printed / directSeconds;
    state.counters["ratio"] = directSeconds / consoleSeconds;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// A line of a mebibyte without a blank, of letters one and two bytes long.
std::string megabyteLine() {
    std::string line;
    while (line.size() < (1u << 20)) {
        line += "JoséÑandú";
    }
    return line;
}

// A mebibyte printed as one line, timed until the window shows it laid out,
// beside the baseline wrapping anywhere, as the console must for a line
// without break opportunities.
void BM_ConsoleMegabyteLine(benchmark::State& state) {
    const std::string line = megabyteLine();
    auto [consoleSeconds, directSeconds] = timeConsoleAndDirect(
        state,
        [&] {
            Clock::time_point start = Clock::now();
            std::cout << line << std::endl;
            onGui([] {});
            return secondsSince(start);
        },
        [&] { return appendDirectly({line}, QTextOption::WrapAnywhere); });
    auto iterations = static_cast<double>(state.iterations());
    state.counters["console_s"] = consoleSeconds / iterations;
    state.counters["direct_s"] = directSeconds / iterations;
    state.counters["ratio"] = directSeconds / consoleSeconds;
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
    const int distinct = 10000;
    const std::vector<std::string> some = lines(distinct);
    EchoToDevNull echo;
    for (auto _ : state) {
        double textBytes = 0;
        for (int i = 0; i < total; i++) {
            const std::string& line = some[static_cast<size_t>(i % distinct)];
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
BENCHMARK(BM_ConsoleMegabyteLine)
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ConsoleLines)
    ->ArgNames({"endl", "lines"})
    ->ArgsProduct({{ENDS_IN_NEWLINE, ENDS_IN_ENDL}, {10000, 100000}})
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
