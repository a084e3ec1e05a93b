// A fork, the child's _exit(0) and the parent's waitpid in a library program beside the same in a
// plain Qt Widgets program (the peer of bench/plain/forkpeer.cpp), taken in turns so that both
// meet the same load. Each fork is timed alone; a row reports the median and the worst fork of
// each program in milliseconds, and the library's as a multiple of the plain program's. The rows:
// forks from one thread; from four threads at once; while the GUI thread sleeps 5 s in a function
// it runs, 5 s more at a time while the forks go on (in the peer, a QTimer's slot). Built as
// bench_fork_console, the program has the graphical console, and its one row forks while another
// thread prints lines to std::cout; in the peer, another thread appends lines to a QTextEdit, each
// waiting for the GUI thread as a console line does. The console's echo goes to /dev/null
// meanwhile.
#ifdef FORK_BENCH_WITH_CONSOLE
#include "console/console.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "graphics/gthread.h"
#include "loadaverage.h"
#include "plain/forkbench.h"

#include "guibenchmain.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const int TURNS = 10;
const int FORKS_PER_TURN = 20;
// Long enough for a peer still in its listener's last 5 s.
const std::chrono::seconds PEER_END_GRACE(10);

// The plain program, over one socket that is its standard input and output. It ends at the end
// of its input; one that does not in time is killed.
class PlainPeer {
public:
    PlainPeer() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(PLAIN_FORK_PEER), nullptr};
        if (posix_spawn(&_pid, PLAIN_FORK_PEER, &actions, nullptr, argv, environ) != 0) {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        _socket = ends[0];
        _answers = fdopen(ends[0], "r");
    }

    ~PlainPeer() {
        if (_answers) {
            std::fclose(_answers);
        }
        if (_pid <= 0) {
            return;
        }
        Clock::time_point deadline = Clock::now() + PEER_END_GRACE;
        while (Clock::now() < deadline) {
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(_pid, SIGKILL);
        while (waitpid(_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    PlainPeer(const PlainPeer&) = delete;
    PlainPeer& operator=(const PlainPeer&) = delete;

    bool send(const std::string& command) {
        std::string line = command + "\n";
        return _answers && ::send(_socket, line.data(), line.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(line.size());
    }

    // The next answer without its newline; empty once the peer is gone.
    std::string receive() {
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t length = _answers ? ::getline(&line, &capacity, _answers) : -1;
        std::string answer = length > 0 ? std::string(line, static_cast<size_t>(length) - 1) : "";
        std::free(line);
        return answer;
    }

    std::string ask(const std::string& command) { return send(command) ? receive() : ""; }

private:
    pid_t _pid = -1;
    int _socket = -1;
    FILE* _answers = nullptr;
};

// One for the whole run, so that both programs have run the same rows before each row (thread
// stacks and heap arenas that earlier rows left change a fork's cost).
PlainPeer& plainPeer() {
    static PlainPeer peer;
    return peer;
}

// The library program's GUI thread in the states of the peer's (forkpeer.cpp).
class LibraryGuiThread : public forkbench::GuiThreadStates {
public:
    // Gives the lines printed. Returns once the GUI thread is free.
    long end() {
        _rowGoesOn = false;
        if (_printer.joinable()) {
            _printer.join();
            restoreStandardOutput();
        }
        GThread::runOnQtGuiThread([] {});
        return _lines;
    }

private:
    void startPrinting() override {
        std::fflush(stdout);
        _savedOutput = dup(STDOUT_FILENO);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
        _printer = std::thread([this] {
            while (_rowGoesOn) {
                std::cout << forkbench::makeLine(_lines) << '\n';
                _lines++;
            }
        });
    }

    void restoreStandardOutput() {
        std::fflush(stdout);
        dup2(_savedOutput, STDOUT_FILENO);
        close(_savedOutput);
    }

    void startListener() override {
        GThread::runOnQtGuiThreadAsync([this] { listen(); });
    }

    std::thread _printer;
    int _savedOutput = -1;
};

// Empty for an answer that is not a whole list of times.
std::vector<double> parseTimes(const std::string& answer) {
    std::istringstream words(answer);
    std::string first;
    words >> first;
    std::vector<double> times;
    for (double time = 0; words >> time;) {
        times.push_back(time);
    }
    return first == "times" ? times : std::vector<double>();
}

bool anyFailed(const std::vector<double>& times) {
    return std::any_of(times.begin(), times.end(), [](double time) { return time < 0; });
}

// Sorts values on the way.
double median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

struct RowTimes {
    std::vector<double> library;
    std::vector<double> plain;
    std::string error;
};

// Each turn the library's forks, timed as the iteration, then as many of the peer's.
void forkInTurns(benchmark::State& state, PlainPeer& peer, int threads, RowTimes& times) {
    const int perThread = FORKS_PER_TURN / threads;
    const std::string forks = "forks " + std::to_string(threads) + " " + std::to_string(perThread);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<double> mine = forkbench::timeForksFromThreads(threads, perThread);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        std::vector<double> theirs = parseTimes(peer.ask(forks));
        if (anyFailed(mine) || theirs.empty() || anyFailed(theirs)) {
            times.error = "a fork failed, or the plain peer did not answer";
            return;
        }
        times.library.insert(times.library.end(), mine.begin(), mine.end());
        times.plain.insert(times.plain.end(), theirs.begin(), theirs.end());
    }
}

void report(benchmark::State& state, RowTimes& times) {
    double libraryMedian = median(times.library);
    double plainMedian = median(times.plain);
    state.counters["lib_median_ms"] = libraryMedian;
    state.counters["plain_median_ms"] = plainMedian;
    state.counters["median_ratio"] = libraryMedian / plainMedian;
    state.counters["lib_max_ms"] = worst(times.library);
    state.counters["plain_max_ms"] = worst(times.plain);
    state.counters["max_ratio"] = worst(times.library) / worst(times.plain);
}

// Both programs' GUI threads in the named state for the row's turns of forks. Reports the lines
// each printed a second where they print.
void runRow(benchmark::State& state, const std::string& guiThreadState, int threads) {
    state.counters["load_avg"] = loadAverage();
    PlainPeer& peer = plainPeer();
    if (peer.ask("begin " + guiThreadState) != "ready") {
        state.SkipWithError("the plain peer did not start");
        return;
    }
    LibraryGuiThread gui;
    Clock::time_point start = Clock::now();
    gui.begin(guiThreadState);
    RowTimes times;
    forkInTurns(state, peer, threads, times);
    // Both end together: each may wait for the rest of its listener.
    peer.send("end");
    long libraryLines = gui.end();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::istringstream done(peer.receive());
    std::string word;
    long plainLines = 0;
    done >> word >> plainLines;
    if (times.error.empty() && word != "done") {
        times.error = "the plain peer did not end its row";
    }
    if (!times.error.empty()) {
        state.SkipWithError(times.error.c_str());
        return;
    }
    report(state, times);
    if (guiThreadState == "printing") {
        state.counters["lib_lines_per_s"] = static_cast<double>(libraryLines) / seconds;
        state.counters["plain_lines_per_s"] = static_cast<double>(plainLines) / seconds;
    }
}

#ifdef FORK_BENCH_WITH_CONSOLE

void BM_ForkWhileConsolePrints(benchmark::State& state) {
    runRow(state, "printing", 1);
}

BENCHMARK(BM_ForkWhileConsolePrints)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#else

const int THREADS = 4;

void BM_ForkFromOneThread(benchmark::State& state) {
    runRow(state, "quiet", 1);
}

void BM_ForkFromFourThreads(benchmark::State& state) {
    runRow(state, "quiet", THREADS);
}

void BM_ForkWhileGuiThreadInListener(benchmark::State& state) {
    runRow(state, "listener", 1);
}

BENCHMARK(BM_ForkFromOneThread)->Iterations(TURNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForkFromFourThreads)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForkWhileGuiThreadInListener)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#endif

} // namespace
