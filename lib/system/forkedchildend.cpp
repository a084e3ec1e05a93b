#include "system/forkedchildend.h"

#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "system/sanitizers.h"

namespace tolvanelib {

namespace {

const long CHECK_INTERVAL_NS = 250L * 1000 * 1000;
// A thread waiting for a lock uses no processor time at all: as many checks in a row without any
// are an exit stopped for good, not a slow one.
const int CHECKS_WITHOUT_PROGRESS = 8;

int exitStatus = 0;
clockid_t exitingThreadClock;

long long cpuNanoseconds() {
    timespec now{};
    if (clock_gettime(exitingThreadClock, &now) != 0) {
        return -1;
    }
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The exit's last handler keeps both standard streams locked until the process ends (see
// qtgui.cpp): once it holds them, the exit is past every other handler and about to end, and
// the guard leaves the end to it. Holding them here in turn keeps that handler from running
// while the guard writes the streams.
void* guardExit(void*) {
    long long last = cpuNanoseconds();
    for (int still = 0; still < CHECKS_WITHOUT_PROGRESS;) {
        timespec interval{0, CHECK_INTERVAL_NS};
        nanosleep(&interval, nullptr);
        long long now = cpuNanoseconds();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    if (ftrylockfile(stdout) != 0) {
        return nullptr;
    }
    if (ftrylockfile(stderr) != 0) {
        funlockfile(stdout);
        return nullptr;
    }
    std::fflush(nullptr);
    _exit(exitStatus);
}

} // namespace

void endForkedChildIfItsExitStops(int status) {
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    // The sanitizer would end the child for the guard's thread.
    static_cast<void>(status);
#else
    exitStatus = status;
    if (pthread_getcpuclockid(pthread_self(), &exitingThreadClock) != 0) {
        return;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t guard;
    pthread_create(&guard, &attributes, guardExit, nullptr);
    pthread_attr_destroy(&attributes);
#endif
}

} // namespace tolvanelib
