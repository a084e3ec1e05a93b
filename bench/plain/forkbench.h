#pragma once

// What bench_fork and its plain Qt peer share, so that both measure alike: timed forks whose child
// ends at once with _exit(0) while the parent waits for it, and the lines printed beside them.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace forkbench {

// How long the GUI thread sleeps in the listener row's function, at a time.
const std::chrono::seconds LISTENER_TIME(5);

inline std::string makeLine(long i) {
    const size_t length = 60;
    std::string line = "line " + std::to_string(i) + ": ";
    while (line.size() < length) {
        line += static_cast<char>('a' + line.size() % 26);
    }
    return line;
}

// The milliseconds of one fork, the child's _exit and the parent's waitpid; negative when the
// fork fails.
inline double timeOneFork() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    if (child < 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void timeForksInARow(int count, std::vector<double>& milliseconds) {
    for (int i = 0; i < count; i++) {
        milliseconds.push_back(timeOneFork());
    }
}

// The forks of threads threads at once, perThread in a row each; a single thread is the calling
// one. Gives every fork's milliseconds.
inline std::vector<double> timeForksFromThreads(int threads, int perThread) {
    std::vector<double> all;
    if (threads == 1) {
        timeForksInARow(perThread, all);
        return all;
    }
    std::vector<std::vector<double>> each(static_cast<size_t>(threads));
    std::vector<std::thread> forking;
    std::atomic<int> waiting(threads);
    for (std::vector<double>& mine : each) {
        forking.emplace_back([&waiting, &mine, perThread] {
            // All start together, so that their forks overlap.
            waiting--;
            while (waiting > 0) {
                std::this_thread::yield();
            }
            timeForksInARow(perThread, mine);
        });
    }
    for (size_t i = 0; i < forking.size(); i++) {
        forking[i].join();
        all.insert(all.end(), each[i].begin(), each[i].end());
    }
    return all;
}

// The GUI thread's states beside which a row's forks run, each program starting them its own way:
// "printing" (another thread prints lines), "listener" (the GUI thread runs listen(), a function
// of the program's), any other word for a GUI thread that waits for events.
class GuiThreadStates {
public:
    virtual ~GuiThreadStates() = default;

    void begin(const std::string& state) {
        _lines = 0;
        _rowGoesOn = true;
        if (state == "printing") {
            startPrinting();
        } else if (state == "listener") {
            _listening = false;
            startListener();
            while (!_listening) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

protected:
    virtual void startPrinting() = 0;
    // Has the GUI thread call listen().
    virtual void startListener() = 0;

    // Sleeps 5 s, and 5 s more while the forks go on, as a busy machine may make them take longer.
    void listen() {
        _listening = true;
        do {
            std::this_thread::sleep_for(LISTENER_TIME);
        } while (_rowGoesOn);
    }

    std::atomic<bool> _rowGoesOn{false};
    std::atomic<long> _lines{0};

private:
    std::atomic<bool> _listening{false};
};

} // namespace forkbench
