// A program whose ends meet, or whose thread raises a crash signal on itself, as its argument
// names:
//   exits_meet close-exit: a window with 50 ovals is closed, then the program calls exit(0);
//   exits_meet two-exits: two threads call exit(3) at once;
//   exits_meet graphics-exit: one thread calls exitGraphics() as the program's calls exit(0);
//   exits_meet quit-exit: Ctrl+Q in the console as the program calls exit(0) (console only);
//   exits_meet exit-in-handler: an exit handler calls exit(5) while exit(0) runs it, which the C
//     library's exit takes up, ending with 5;
//   exits_meet raise, exits_meet kill-self: a thread that holds standard output's lock prints,
//     raises SIGSEGV on itself (raise, or pthread_kill of its own thread), then would print
//     "AFTER"; once the test has read the report the program prints "done" and ends with 0;
//   exits_meet printers: the program's thread starts three short printing threads and joins them,
//     round after round, until another process's crash signal ends it ("ready" on standard error
//     once the rounds are under way);
//   exits_meet ending-thread SIGNAL: a thread that has allocated nothing takes standard output's
//     lock and prints; the program's thread sends it SIGNAL (segv or abrt); the thread lets the
//     lock go 1 to 10 ms later and returns, so that the signal held back for the lock comes again
//     as the thread ends; the program joins it, prints "joined" and ends with 0;
//   exits_meet ending-thread-local SIGNAL: the same, where the thread also has a thread-local
//     object whose destructor prints three lines, a moment apart;
//   exits_meet kill-process SIGNAL: the program's thread sends SIGNAL to its own process with
//     kill, then waits for good;
//   exits_meet kill-process-thread SIGNAL: the same from a std::thread, while the program's thread
//     sleeps.
// Built twice: exits_meet_console includes the console header and so runs with the graphical
// console.
#ifdef WITH_CONSOLE
#include "console/console.h"

#include <QAction>

#include "console/consolewindow.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "graphics/gshapes.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "guiactions.h"
#include "programarguments.h"

namespace {

const int OVALS = 50;
const int PRINTERS = 3;
const int LINES_PER_PRINTER = 5;
const int ROUNDS_BEFORE_READY = 3;

std::atomic<int> atTheStart{0};

// Both sides leave together, as near the same moment as two threads can.
void meet(int parties) {
    atTheStart++;
    while (atTheStart < parties) {
    }
}

void closeWindowThenExit() {
    auto* window = new GWindow(300, 200);
    for (int k = 0; k < OVALS; k++) {
        window->add(new GOval(5 * k, 3 * k, 40, 40));
    }
    window->close();
    std::exit(0);
}

void exitTwiceAtOnce() {
    std::thread other([] {
        meet(2);
        std::exit(3);
    });
    meet(2);
    std::exit(3);
}

void exitGraphicsBesideExit() {
    std::thread other([] {
        meet(2);
        exitGraphics();
    });
    meet(2);
    std::exit(0);
}

void exitAgainInExitHandler() {
    std::atexit([] { std::exit(5); });
    std::exit(0);
}

#ifdef WITH_CONSOLE
void quitConsoleBesideExit() {
    GThread::runOnQtGuiThreadAsync([] {
        for (QAction* action : getConsoleWindow()->getWidget()->findChildren<QAction*>()) {
            if (action->text() == "&Quit") {
                meet(2);
                action->trigger();
            }
        }
    });
    meet(2);
    std::exit(0);
}
#endif

void raiseInsideStandardOutputLock(bool throughPthreadKill) {
    std::thread crashing([throughPthreadKill] {
        flockfile(stdout);
        std::printf("before\n");
        if (throughPthreadKill) {
            pthread_kill(pthread_self(), SIGSEGV);
        } else {
            std::raise(SIGSEGV);
        }
        std::printf("AFTER\n");
        funlockfile(stdout);
    });
    crashing.detach();
    waitForInputLine();
    std::printf("done\n");
    std::fflush(stdout);
    std::exit(0);
}

[[noreturn]] void printInRounds() {
    for (int round = 0;; round++) {
        std::thread printers[PRINTERS];
        for (int k = 0; k < PRINTERS; k++) {
            printers[k] = std::thread([round, k] {
                for (int line = 0; line < LINES_PER_PRINTER; line++) {
                    std::printf("round %d printer %d line %d\n", round, k, line);
                    std::fflush(stdout);
                }
            });
        }
        for (std::thread& printer : printers) {
            printer.join();
        }
        if (round == ROUNDS_BEFORE_READY) {
            std::fprintf(stderr, "ready\n");
        }
    }
}

int signalNamed(const std::string& name) {
    return name == "abrt" ? SIGABRT : SIGSEGV;
}

struct PrintsAtThreadEnd {
    // The first use only registers the destructor.
    void use() {}
    // Long enough between its lines for the signal to come while it holds no lock.
    ~PrintsAtThreadEnd() {
        for (int line = 0; line < 3; line++) {
            std::printf("thread-local goes %d\n", line);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

thread_local PrintsAtThreadEnd printsAtThreadEnd;

// The thread's first allocation is the free of its own state, after its function has returned.
void sendToEndingThread(int signal, bool withThreadLocal) {
    std::printf("start\n");
    std::fflush(stdout);
    std::mt19937 random(std::random_device{}());
    const auto lockHeldFor =
        std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 10000)(random));
    std::atomic<bool> locked{false};
    std::atomic<bool> sent{false};
    std::thread ending([&] {
        if (withThreadLocal) {
            printsAtThreadEnd.use();
        }
        flockfile(stdout);
        std::printf("before\n");
        locked = true;
        while (!sent) {
        }
        std::this_thread::sleep_for(lockHeldFor);
        funlockfile(stdout);
    });
    while (!locked) {
    }
    pthread_kill(ending.native_handle(), signal);
    sent = true;
    ending.join();
    std::printf("joined\n");
    std::fflush(stdout);
    std::exit(0);
}

[[noreturn]] void waitForGood() {
    for (;;) {
        pause();
    }
}

[[noreturn]] void killOwnProcess(int signal, bool fromThread) {
    if (!fromThread) {
        kill(getpid(), signal);
        waitForGood();
    }
    std::thread killer([signal] { kill(getpid(), signal); });
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

} // namespace

int studentMain() {
    const std::string mode = argument(1);
    if (mode == "close-exit") {
        closeWindowThenExit();
    } else if (mode == "two-exits") {
        exitTwiceAtOnce();
    } else if (mode == "graphics-exit") {
        exitGraphicsBesideExit();
    } else if (mode == "exit-in-handler") {
        exitAgainInExitHandler();
#ifdef WITH_CONSOLE
    } else if (mode == "quit-exit") {
        quitConsoleBesideExit();
#endif
    } else if (mode == "raise" || mode == "kill-self") {
        raiseInsideStandardOutputLock(mode == "kill-self");
    } else if (mode == "printers") {
        printInRounds();
    } else if (mode == "ending-thread" || mode == "ending-thread-local") {
        sendToEndingThread(signalNamed(argument(2)), mode == "ending-thread-local");
    } else if (mode == "kill-process" || mode == "kill-process-thread") {
        killOwnProcess(signalNamed(argument(2)), mode == "kill-process-thread");
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
