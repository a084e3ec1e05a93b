// A program whose thread is held halfway through a step of standard output's lock (between taking
// the lock and naming itself its holder, or between the two steps of letting it go) by the handler
// of a signal, as a busy machine can hold a thread there for long, in the way its argument names:
//   stream_lock_step crash-beside: another thread crashes meanwhile; once the test has read the
//     report, the program tells whether the lock was still taken, lets the thread go on and ends;
//   stream_lock_step killed-in-step: the program's thread sends the held thread a crash signal,
//     then lets it go on; once the test has read its report, the program prints and ends;
//   stream_lock_step ends-beside-step: a third thread gets a crash signal meanwhile, which must
//     wait, and its function returns at once; once it has come to its end, the held thread goes
//     on, and once the test has read the third thread's report, the program prints and ends.
// Built twice: stream_lock_step_console includes the console header and so runs with the graphical
// console, whose echo is off, so that no other thread takes standard output's lock.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "crashingwrites.h"
#include "guiactions.h"
#include "programarguments.h"
#include "system/streamlocks.h"

namespace {

// At most this many signals to catch the thread in a step.
const int MAX_TRIES = 1000000;

std::string mode;
std::atomic<bool> stopWriting{false};
std::atomic<int> signalsHandled{0};
std::atomic<bool> caught{false};
std::atomic<bool> letGo{false};
std::atomic<bool> crashSent{false};

void pauseBriefly() {
    timespec step = {0, 100000};
    nanosleep(&step, nullptr);
}

// Async-signal-safe.
void holdIfHalfwayThroughStep(int /*signal*/) {
    if (!caught && tolvanelib::streamLockUnnamed(stdout)) {
        caught = true;
        while (!letGo && !crashSent) {
            pauseBriefly();
        }
        // A signal sent before crashSent came is taken at the latest as this call returns.
        pauseBriefly();
    }
    signalsHandled++;
}

// Takes and lets go of standard output's lock all the time, writing nothing.
void takeLockForGood() {
    while (!stopWriting) {
        std::fflush(stdout);
    }
}

// Whether the thread is gone, or sleeps where a thread whose crash must wait sleeps at its end.
bool atItsEnd(pid_t thread) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        return true;
    }
    long call = -1;
    const bool read = std::fscanf(file, "%ld", &call) == 1;
    std::fclose(file);
    return read && call == SYS_clock_nanosleep;
}

// Whether the thread has the signal pending, as the kernel's status of it says.
bool signalPending(pid_t thread, int signal) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        return false;
    }
    unsigned long long pending = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "SigPnd: %llx", &pending) == 1) {
            break;
        }
    }
    std::fclose(file);
    return (pending & (1ULL << (signal - 1))) != 0;
}

// The target ends while the writer is held halfway through a step, with its crash still to come:
// it returns only once its handler has taken the signal.
void endBesideStep() {
    std::atomic<pid_t> targetId{0};
    std::atomic<bool> targetGoes{false};
    std::thread target([&targetId, &targetGoes] {
        targetId = static_cast<pid_t>(syscall(SYS_gettid));
        while (!targetGoes) {
        }
    });
    while (targetId == 0) {
    }
    pthread_kill(target.native_handle(), SIGSEGV);
    while (signalPending(targetId, SIGSEGV)) {
        pauseBriefly();
    }
    targetGoes = true;
    target.detach();
    while (!atItsEnd(targetId)) {
        pauseBriefly();
    }
    letGo = true;
}

bool catchInStep(pthread_t writer) {
    for (int tries = 0; tries < MAX_TRIES && !caught; tries++) {
        int handled = signalsHandled;
        pthread_kill(writer, SIGUSR1);
        while (signalsHandled == handled && !caught) {
        }
    }
    return caught;
}

} // namespace

int studentMain() {
#ifdef WITH_CONSOLE
    setConsoleEcho(false);
#endif
    mode = argument(1);
    std::signal(SIGUSR1, holdIfHalfwayThroughStep);
    std::thread writer(takeLockForGood);
    if (!catchInStep(writer.native_handle())) {
        std::cerr << "never caught halfway" << std::endl;
        std::exit(1);
    }
    if (mode == "ends-beside-step") {
        endBesideStep();
    }
    if (mode == "killed-in-step") {
        pthread_kill(writer.native_handle(), SIGSEGV);
        crashSent = true;
    }
    if (mode == "killed-in-step" || mode == "ends-beside-step") {
        writer.detach();
        waitForInputLine();
        std::printf("still printing\n");
        std::exit(0);
    }
    std::thread(writeThroughNull).detach();
    waitForInputLine();
    const bool stillTaken = ftrylockfile(stdout) != 0;
    if (!stillTaken) {
        funlockfile(stdout);
    }
    letGo = true;
    stopWriting = true;
    writer.join();
    std::printf(stillTaken ? "the lock stayed with its holder\n" : "the crash took the lock\n");
    std::exit(0);
}
