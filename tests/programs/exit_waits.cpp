// A program whose end waits on its own threads or processes, as its first
// argument says:
//   logger: a global destructor stops and joins a thread that prints all the
//     time, and studentMain calls exit, which goes to the GUI thread;
//   logger-listener: the same, with exit called on the GUI thread;
//   fork: studentMain forks a child that prints and exits with a status of
//     its own, waits for it and goes on;
//   fork-crash: the same with a child that crashes where it would exit: it
//     reports and ends by the signal, as it would without the library.
// Built twice: exit_waits_console includes the console header and so runs
// with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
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
pid_t forkPrintingChild(bool crash) {
    std::cout << std::flush;
    pid_t child = fork();
    if (child == 0) {
        for (int k = 0; k < CHILD_LINES; k++) {
            std::cout << "child " << k << "\n";
        }
        if (crash) {
            writeThroughNull();
        }
        exit(CHILD_STATUS);
    }
    return child;
}

void forkAndWait(bool crash) {
    std::cout << "parent before fork" << std::endl;
    pid_t child = forkPrintingChild(crash);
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
    forkAndWait(mode == "fork-crash");
    std::exit(0);
}
