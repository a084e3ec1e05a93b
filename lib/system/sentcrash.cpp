#include "system/sentcrash.h"

#include <cstdint>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "system/interruptedsyscall.h"
#include "system/loaderlocks.h"
#include "system/spareheap.h"
#include "system/streamlocks.h"
#include "system/threadfunctionend.h"
#include "system/threadid.h"

namespace tolvanelib {

namespace {

// How soon a crash signal held back comes again; it decides nothing.
const long SEND_AGAIN_DELAY_NS = 1000000;

// glibc keeps the values of its first 32 keys in the thread itself, where setting one only
// stores: safe in a signal handler.
const pthread_key_t KEYS_SET_IN_PLACE = 32;

pthread_key_t threadEndKey;
bool threadEndKeySettable = false;

__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t raisingAgain = 0;
// The crash signal held back for the thread, once one was.
__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t heldBack = 0;
// Set once the thread's thread-specific data's destructors run: its last chance to report, where
// a stream lock it still holds is held for good.
__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t threadEnding = 0;
// Set once the crash due at the thread's end has been reported.
__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t crashTakenAtEnd =
    0;
// Set while a crash signal that ends the program waits on this thread.
__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t endsProgram = 0;

void* asValue(int signal) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(signal));
}

// A signal sent to one thread (tgkill, and so raise) comes as SI_TKILL; one sent to the process
// (kill, sigqueue), which no thread raises on itself, as SI_USER or SI_QUEUE. pthread_sigqueue's
// looks like sigqueue's.
bool sentToProcess(const siginfo_t* info) {
    return info->si_code == SI_USER || info->si_code == SI_QUEUE;
}

// As raise() sends it: tgkill(process, this thread, signal), just done.
bool sentToItself(const FinishedSyscall& call, int signal) {
    return call.justFinished && call.result == 0 &&
           call.arguments[0] == static_cast<unsigned long>(getpid()) &&
           call.arguments[1] == static_cast<unsigned long>(kernelThreadId()) &&
           call.arguments[2] == static_cast<unsigned long>(signal);
}

// The thread's timer, made for the signal it sends at its first use, and made again for another.
__attribute__((tls_model("initial-exec"))) thread_local timer_t again;
__attribute__((tls_model("initial-exec"))) thread_local int madeFor = 0;

bool timerFor(int signal, timer_t& timer) {
    if (madeFor != signal) {
        if (madeFor != 0) {
            timer_delete(again);
            madeFor = 0;
        }
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal;
        event._sigev_un._tid = kernelThreadId();
        madeFor = timer_create(CLOCK_MONOTONIC, &event, &again) == 0 ? signal : 0;
    }
    timer = again;
    return madeFor == signal;
}

// A thread that ends leaves no timer behind.
void forgetTimer() {
    if (madeFor != 0) {
        timer_delete(again);
        madeFor = 0;
    }
}

// The signal comes again a moment later, from the thread's timer, or as the thread's function
// ends, if it ends first; false where no timer can be made.
bool sendAgainSoon(int signal) {
    if (threadEnding != 0) {
        return true;
    }
    timer_t timer;
    itimerspec once = {};
    once.it_value.tv_nsec = SEND_AGAIN_DELAY_NS;
    if (!timerFor(signal, timer) || timer_settime(timer, 0, &once, nullptr) != 0) {
        return false;
    }
    heldBack = signal;
    if (threadEndKeySettable) {
        pthread_setspecific(threadEndKey, asValue(signal));
    }
    return true;
}

// A thread whose function is over before its signal came again crashes now: the signal was meant
// for it. It reports, and the thread goes on to its end, so that a join of it returns.
void raiseHeldBackAtFunctionEnd() {
    if (heldBack != 0 && crashTakenAtEnd == 0) {
        raiseAgain(heldBack);
    }
}

// The last chance, where the thread's start told nothing of its function's end, or the crash had
// to wait past it: the thread ends only once the crash has been reported, so the crash is never
// lost with it, and waits only while another thread is halfway through a lock's step. Then it
// ends, so that a join of it returns.
void crashAtThreadEnd(void* signal) {
    threadEnding = 1;
    while (crashTakenAtEnd == 0) {
        raiseAgain(static_cast<int>(reinterpret_cast<std::intptr_t>(signal)));
        if (crashTakenAtEnd == 0) {
            timespec pause = {0, SEND_AGAIN_DELAY_NS};
            nanosleep(&pause, nullptr);
        }
    }
    forgetTimer();
}

} // namespace

void prepareSentCrashes() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    threadEndKeySettable = pthread_key_create(&threadEndKey, crashAtThreadEnd) == 0 &&
                           threadEndKey < KEYS_SET_IN_PLACE;
    followThreadFunctionEnds(raiseHeldBackAtFunctionEnd);
    learnLoaderLocks();
}

bool sentByAnother(int signal, const siginfo_t* info, const void* context) {
    if (!info || info->si_code > 0) {
        return false;
    }
    if (raisingAgain != 0 || sentToProcess(info)) {
        return true;
    }
    const FinishedSyscall call = syscallJustFinished(context);
    if (!call.readable) {
        return signal != SIGABRT;
    }
    return !sentToItself(call, signal);
}

bool sentToTheWholeProgram(const siginfo_t* info) {
    return sentToProcess(info) || (info->si_code == SI_TKILL && info->si_pid != getpid());
}

void noteProgramEndingCrash() {
    endsProgram = 1;
}

bool programEndingCrashHere() {
    return endsProgram != 0;
}

bool crashDueAtThreadEnd() {
    return threadEnding != 0 || threadFunctionIsOver();
}

void crashTakenAtThreadEnd() {
    crashTakenAtEnd = 1;
}

bool crashAlreadyTakenAtThreadEnd() {
    return crashTakenAtEnd != 0;
}

bool holdBackWhileBusy(int signal) {
    const bool holds = holdsStandardStreamLock() && threadEnding == 0;
    const bool halfway =
        streamLockUnnamed(stdout) || streamLockUnnamed(stderr) || loaderLockUnnamed();
    return (holds || halfway || isInsideAllocator() || holdsLoaderLock()) && sendAgainSoon(signal);
}

void raiseAgain(int signal) {
    raisingAgain = 1;
    raise(signal);
    raisingAgain = 0;
}

} // namespace tolvanelib
