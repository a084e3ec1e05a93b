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
//     thread of the child lets it go, and the child still ends with its status;
//   fork-at-start: a child forked as the program starts exits at once;
//   fork-atexit-sleep, fork-destructor-sleep, fork-grandchild, fork-pipe,
//   fork-condition, fork-thread-join, fork-signal: a child whose exit handler
//     waits a few seconds (a sleep in an atexit handler or a global destructor,
//     a grandchild, a pipe the parent writes to late, a timed wait on a
//     condition, a thread of the child's that sleeps, a semaphore that the
//     handler of a signal the parent sends late posts), then writes its line to
//     standard output and to a file named by its process number in the folder
//     that the second argument names.
// Built twice: exit_waits_console includes the console header and so runs
// with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "crashingwrites.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "programarguments.h"
#include "waitingmodes.h"

namespace {

const int CHILD_LINES = 20;
const int CHILD_STATUS = 3;
// The status of a child whose exit handler waits, and how long it waits.
const int WAITING_CHILD_STATUS = 7;
const auto HANDLER_WAIT = std::chrono::seconds(3);
const auto GRANDCHILD_RUN = std::chrono::seconds(4);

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

// What the waiting child's exit handler waits for, and where it writes its line.
std::string waitingMode;
std::string lineFolder;
pid_t grandchild = -1;
int pipeFromParent = -1;
sem_t signalled;

void postSignalled(int /*signal*/) {
    sem_post(&signalled);
}

void writeWaitedLine() {
    const std::string line = waitingMode + " handler done\n";
    const std::string path = lineFolder + "/" + std::to_string(getpid());
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
    std::cout << line << std::flush;
}

void waitInAtexitHandler() {
    if (waitingMode == "fork-atexit-sleep") {
        std::this_thread::sleep_for(HANDLER_WAIT);
    } else if (waitingMode == "fork-grandchild") {
        waitpid(grandchild, nullptr, 0);
    } else if (waitingMode == "fork-pipe") {
        char byte = 0;
        static_cast<void>(read(pipeFromParent, &byte, 1));
    } else if (waitingMode == "fork-condition") {
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock<std::mutex> lock(mutex);
        never.wait_for(lock, HANDLER_WAIT, [] { return false; });
    } else if (waitingMode == "fork-signal") {
        while (sem_wait(&signalled) != 0) {
        }
    }
    writeWaitedLine();
}

struct WaitsInDestructor {
    std::thread sleeper;
    ~WaitsInDestructor() {
        if (waitingMode == "fork-destructor-sleep") {
            std::this_thread::sleep_for(HANDLER_WAIT);
            writeWaitedLine();
        } else if (sleeper.joinable()) {
            sleeper.join();
            writeWaitedLine();
        }
    }
} waitsInDestructor;

[[noreturn]] void runWaitingChild() {
    if (waitingMode == "fork-grandchild") {
        grandchild = fork();
        if (grandchild == 0) {
            std::this_thread::sleep_for(GRANDCHILD_RUN);
            _exit(0);
        }
    } else if (waitingMode == "fork-thread-join") {
        waitsInDestructor.sleeper = std::thread([] { std::this_thread::sleep_for(HANDLER_WAIT); });
    }
    if (waitingMode != "fork-destructor-sleep" && waitingMode != "fork-thread-join") {
        std::atexit(waitInAtexitHandler);
    }
    exit(WAITING_CHILD_STATUS);
}

void reportChildEnd(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        std::cout << "child ended by signal " << WTERMSIG(status) << std::endl;
    } else {
        std::cout << "child ended with " << WEXITSTATUS(status) << std::endl;
    }
}

// The parent writes to the pipe, or sends the signal, only once the child has waited for a while.
void forkWaitingChild(const std::string& mode, const std::string& folder) {
    int fromParent[2] = {-1, -1};
    if (pipe(fromParent) != 0 || sem_init(&signalled, 0, 0) != 0) {
        std::exit(2);
    }
    std::signal(SIGUSR1, postSignalled);
    std::cout << "parent before fork" << std::endl;
    pid_t child = fork();
    if (child == 0) {
        waitingMode = mode;
        lineFolder = folder;
        close(fromParent[1]);
        pipeFromParent = fromParent[0];
        runWaitingChild();
    }
    close(fromParent[0]);
    if (mode == "fork-pipe") {
        std::this_thread::sleep_for(HANDLER_WAIT);
        static_cast<void>(write(fromParent[1], "x", 1));
    } else if (mode == "fork-signal") {
        std::this_thread::sleep_for(HANDLER_WAIT);
        kill(child, SIGUSR1);
    }
    reportChildEnd(child);
    close(fromParent[1]);
}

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
    reportChildEnd(forkPrintingChild(mode));
}

// While the GUI thread may still be starting up.
void forkAtStart() {
    pid_t child = fork();
    if (child == 0) {
        exit(WAITING_CHILD_STATUS);
    }
    reportChildEnd(child);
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
    if (mode == "fork-at-start") {
        forkAtStart();
    } else if (isWaitingMode(mode)) {
        forkWaitingChild(mode, argument(2));
    } else {
        forkAndWait(mode);
    }
    std::exit(0);
}
