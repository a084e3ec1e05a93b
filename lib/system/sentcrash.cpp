#include "system/sentcrash.h"

#include <cstdint>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "system/interruptedsyscall.h"
#include "system/streamlocks.h"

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
// Set once the thread's own function is over and its crash is due.
__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t threadEnding = 0;

pid_t currentThread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void* asValue(int signal) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(signal));
}

// A thread that ends before its signal came again crashes as it ends: the signal was meant for it.
// It goes no further, so the crash is never lost with it: a stream lock that it still holds
// never comes free, and it waits only while another thread is halfway through a lock's step.
void crashAtThreadEnd(void* signal) {
    threadEnding = 1;
    while (true) {
        raiseAgain(static_cast<int>(reinterpret_cast<std::intptr_t>(signal)));
        timespec pause = {0, SEND_AGAIN_DELAY_NS};
        nanosleep(&pause, nullptr);
    }
}

// As raise() sends it: tgkill(process, this thread, signal), just done.
bool sentToItself(const FinishedSyscall& call, int signal) {
    return call.justFinished && call.result == 0 &&
           call.arguments[0] == static_cast<unsigned long>(getpid()) &&
           call.arguments[1] == static_cast<unsigned long>(currentThread()) &&
           call.arguments[2] == static_cast<unsigned long>(signal);
}

// The thread's timer, made for the signal it sends at its first use, and made again for another.
bool timerFor(int signal, timer_t& timer) {
    thread_local timer_t again;
    thread_local int madeFor = 0;
    if (madeFor != signal) {
        if (madeFor != 0) {
            timer_delete(again);
            madeFor = 0;
        }
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal;
        event._sigev_un._tid = currentThread();
        madeFor = timer_create(CLOCK_MONOTONIC, &event, &again) == 0 ? signal : 0;
    }
    timer = again;
    return madeFor == signal;
}

// The signal comes again a moment later, from the thread's timer, or as the thread ends, if it
// ends first; false where no timer can be made.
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
    if (threadEndKeySettable) {
        pthread_setspecific(threadEndKey, asValue(signal));
    }
    return true;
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
}

bool sentByAnother(int signal, const siginfo_t* info, const void* context) {
    if (!info || info->si_code > 0) {
        return false;
    }
    if (raisingAgain != 0 || signal != SIGABRT) {
        return true;
    }
    const FinishedSyscall call = syscallJustFinished(context);
    return call.readable && !sentToItself(call, signal);
}

bool holdBackWhileStreamsBusy(int signal) {
    const bool holds = holdsStandardStreamLock() && threadEnding == 0;
    const bool halfway = streamLockUnnamed(stdout) || streamLockUnnamed(stderr);
    return (holds || halfway) && sendAgainSoon(signal);
}

void raiseAgain(int signal) {
    raisingAgain = 1;
    raise(signal);
    raisingAgain = 0;
}

} // namespace tolvanelib
