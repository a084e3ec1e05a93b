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
//   fork-threads: four threads fork many children at once, while the GUI
//     thread waits for events, and the children exit at once;
//   fork-beside-listener: the same from the program's thread alone, while the
//     GUI thread sleeps in a timer's listener, a second at a time, until the
//     children have ended;
//   fork-atexit-sleep, fork-destructor-sleep, fork-grandchild, fork-pipe,
//   fork-condition, fork-thread-join, fork-signal, fork-clone-vm: a child whose
//     exit handler waits a few seconds (a sleep in an atexit handler or a global
//     destructor, a grandchild, a pipe the parent writes to late, a timed wait
//     on a condition, a thread of the child's that sleeps, a semaphore that the
//     handler of a signal the parent sends late posts, a condition with no time
//     limit that a process sharing the child's memory notifies late), then
//     writes its line to standard output and to a file named by its process
//     number in the folder that the second argument names.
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
#include <map>
#include <mutex>
#include <sched.h>
#include <semaphore.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "crashingwrites.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "programarguments.h"
#include "waitingmodes.h"

namespace {

const int CHILD_LINES = 20;
const int CHILD_STATUS = 3;
// The status of a child that only exits, or whose exit handler waits, and how long it waits.
const int WAITING_CHILD_STATUS = 7;
const auto HANDLER_WAIT = std::chrono::seconds(3);
const auto GRANDCHILD_RUN = std::chrono::seconds(4);
const int FORKING_THREADS = 4;
// Each fork and its child's exit cost about a tenth of a second of a processor here, most of it
// the kernel's copy of the parent's page tables and the child's own writes: enough to overlap.
const int FORKS_PER_THREAD = 20;
const int FORKS_BESIDE_LISTENER = 40;
const auto LISTENER_SLEEP = std::chrono::seconds(1);
const size_t NOTIFIER_STACK_SIZE = 64 * 1024;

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

// Shared with a process that shares the child's memory, which notifies the handler's condition.
std::mutex notifierMutex;
std::condition_variable handlerNotified;
bool notified = false;
pid_t notifier = -1;
alignas(16) char notifierStack[NOTIFIER_STACK_SIZE];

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
    } else if (waitingMode == "fork-clone-vm") {
        std::unique_lock<std::mutex> lock(notifierMutex);
        handlerNotified.wait(lock, [] { return notified; });
        lock.unlock();
        waitpid(notifier, nullptr, 0);
    }
    writeWaitedLine();
}

// Runs in a process of its own that shares the child's memory but is no thread of it: it has the
// C library's thread data of the thread that made it, and so calls nothing that allocates.
int notifyHandlerLate(void* /*unused*/) {
    timespec left{HANDLER_WAIT.count(), 0};
    while (nanosleep(&left, &left) != 0) {
    }
    std::lock_guard<std::mutex> lock(notifierMutex);
    notified = true;
    handlerNotified.notify_all();
    // The C library's clone ends the process with the exit system call when this returns.
    return 0;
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
    } else if (waitingMode == "fork-clone-vm") {
        notifier = clone(notifyHandlerLate, notifierStack + NOTIFIER_STACK_SIZE, CLONE_VM | SIGCHLD,
                         nullptr);
    }
    if (waitingMode != "fork-destructor-sleep" && waitingMode != "fork-thread-join") {
        std::atexit(waitInAtexitHandler);
    }
    exit(WAITING_CHILD_STATUS);
}

std::string childEnd(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended with " + std::to_string(WEXITSTATUS(status));
}

void reportChildEnd(pid_t child) {
    std::cout << "child " << childEnd(child) << std::endl;
}

// How many children ended each way, from any thread.
class ChildEnds {
public:
    void add(const std::string& end) {
        std::lock_guard<std::mutex> lock(mutex);
        counts[end]++;
    }

    void print() {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [end, count] : counts) {
            std::cout << count << " children " << end << "\n";
        }
        std::cout << std::flush;
    }

private:
    std::mutex mutex;
    std::map<std::string, int> counts;
};

// The parent writes to the pipe, or sends the signal, only once the child has waited for a while.
void forkWaitingChild(const std::string& mode, const std::string& folder) {
    int fromParent[2] = {-1, -1};
    if (pipe(fromParent) != 0 || sem_init(&signalled, 0, 0) != 0) {
        std::exit(2);
    }
    // A handler of the program's keeps the child's exit guard from ever acting.
    if (mode == "fork-signal") {
        std::signal(SIGUSR1, postSignalled);
    }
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

pid_t forkExitingChild() {
    pid_t child = fork();
    if (child == 0) {
        exit(WAITING_CHILD_STATUS);
    }
    return child;
}

// While the GUI thread may still be starting up.
void forkAtStart() {
    reportChildEnd(forkExitingChild());
}

// Lets threads go on once all of them have come.
class Barrier {
public:
    explicit Barrier(int count) : waiting(count) {}

    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0) {
            allCame.notify_all();
            return;
        }
        allCame.wait(lock, [this] { return waiting == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable allCame;
    int waiting;
};

// All forked before any is waited for, so that the forks overlap the children's exits.
std::vector<pid_t> forkExitingChildren(int count) {
    std::vector<pid_t> children;
    for (int k = 0; k < count; k++) {
        children.push_back(forkExitingChild());
    }
    return children;
}

void waitForAll(const std::vector<pid_t>& children, ChildEnds& ends) {
    for (pid_t child : children) {
        ends.add(childEnd(child));
    }
}

// The threads' forks overlap each other. No thread starts or ends while forks go on: the address
// sanitizer's list of threads has no fork handler, and a child forked while another thread held
// its lock would wait for good as its exit starts the guard's thread.
void forkFromThreads() {
    std::cout << "parent before fork" << std::endl;
    ChildEnds ends;
    Barrier started(FORKING_THREADS);
    Barrier forked(FORKING_THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < FORKING_THREADS; t++) {
        threads.emplace_back([&ends, &started, &forked] {
            started.arriveAndWait();
            std::vector<pid_t> children = forkExitingChildren(FORKS_PER_THREAD);
            forked.arriveAndWait();
            waitForAll(children, ends);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ends.print();
}

std::atomic<bool> listenerStarted{false};
std::atomic<bool> forksDone{false};

// The forks begin once the GUI thread is busy in the timer's listener, which sleeps a second at a
// time until they are done. The console's lines wait for the GUI thread: none is printed meanwhile.
void forkBesideListener() {
    std::cout << "parent before fork" << std::endl;
    auto* window = new GWindow(200, 100);
    window->setTimerListener(1, [] {
        while (!forksDone) {
            listenerStarted = true;
            std::this_thread::sleep_for(LISTENER_SLEEP);
        }
    });
    while (!listenerStarted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ChildEnds ends;
    waitForAll(forkExitingChildren(FORKS_BESIDE_LISTENER), ends);
    forksDone = true;
    ends.print();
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
    } else if (mode == "fork-threads") {
        forkFromThreads();
    } else if (mode == "fork-beside-listener") {
        forkBesideListener();
    } else if (isWaitingMode(mode)) {
        forkWaitingChild(mode, argument(2));
    } else {
        forkAndWait(mode);
    }
    std::exit(0);
}
