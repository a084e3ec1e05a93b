// A program whose end waits on its own threads or processes, as its first
// argument says:
//   logger: a global destructor stops and joins a thread that prints all the
//     time, and studentMain calls exit, which goes to the GUI thread;
//   logger-listener: the same, with exit called on the GUI thread;
//   fork: studentMain forks a child that prints and exits with a status of
//     its own, waits for it and goes on;
//   fork-crash: the same with a child that crashes where it would exit: it
//     reports and ends by the signal, as it would without the library;
//   fork-held-lock: the same with a child whose exit waits for a lock that
//     another of the parent's threads held when it forked, as Qt's exit
//     handlers can (the GUI thread in the middle of loading a plugin): no
//     thread of the child lets it go, and the child still ends with its status.
// Built twice: exit_waits_console includes the console header and so runs
// with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "crashingwrites.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "programarguments.h"

namespace {

const int CHILD_LINES = 20;
const int CHILD_STATUS = 3;

struct Logger {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Logger() {
        if (thread.joinable()) {
            stop = true;
            thread.join();
        }
    }
} logger;

// Held for good by a thread of the parent from before the fork; the child's exit waits for it.
std::mutex heldAtFork;
bool exitWaitsForHeldLock = false;
struct WaitsForHeldLockAtExit {
    ~WaitsForHeldLockAtExit() {
        if (exitWaitsForHeldLock) {
            std::lock_guard<std::mutex> waitsForGood(heldAtFork);
        }
    }
} waitsForHeldLockAtExit;

[[noreturn]] void waitForTheEnd() {
    while (true) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

void startLogger() {
    logger.thread = std::thread([] {
        for (long i = 0; !logger.stop; i++) {
            std::cout << "log " << i << "\n";
        }
    });
}

// What the parent printed is out before the fork, so that the child's exit
// does not print it again.
pid_t forkPrintingChild(const std::string& mode) {
    std::cout << std::flush;
    pid_t child = fork();
    if (child == 0) {
        for (int k = 0; k < CHILD_LINES; k++) {
            std::cout << "child " << k << "\n";
        }
        if (mode == "fork-crash") {
            writeThroughNull();
        }
        exitWaitsForHeldLock = mode == "fork-held-lock";
        exit(CHILD_STATUS);
    }
    return child;
}

void holdLockForGood() {
    std::promise<void> held;
    std::thread([&held] {
        heldAtFork.lock();
        held.set_value();
        waitForTheEnd();
    }).detach();
    held.get_future().wait();
}

void forkAndWait(const std::string& mode) {
    if (mode == "fork-held-lock") {
        holdLockForGood();
    }
    std::cout << "parent before fork" << std::endl;
    pid_t child = forkPrintingChild(mode);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        std::cout << "child ended by signal " << WTERMSIG(status) << std::endl;
    } else {
        std::cout << "child ended with " << WEXITSTATUS(status) << std::endl;
    }
}

} // namespace

int studentMain() {
    std::string mode = argument(1);
    if (mode == "logger") {
        startLogger();
        std::exit(0);
    }
    if (mode == "logger-listener") {
        startLogger();
        GThread::runOnQtGuiThreadAsync([] { std::exit(0); });
        waitForTheEnd();
    }
    forkAndWait(mode);
    std::exit(0);
}
