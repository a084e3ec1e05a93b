#include "system/forkedchildend.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "system/endinghandlers.h"
#include "system/sanitizers.h"

namespace tolvanelib {

namespace {

// How soon a child whose exit waits for good ends; nothing is decided by it.
const long CHECK_INTERVAL_NS = 100L * 1000 * 1000;

std::atomic<int> exitStatus{0};
pid_t exitingThread = 0;

pid_t currentThread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// A file of /proc, whole or cut at the buffer's size, ending with a zero; empty where it cannot be
// read. No heap: the waiting thread may hold the allocator's lock.
void readProcFile(const char* path, char* buffer, size_t size) {
    size_t length = 0;
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        ssize_t count = 0;
        while (length + 1 < size && (count = read(file, buffer + length, size - 1 - length)) > 0) {
            length += static_cast<size_t>(count);
        }
        close(file);
    }
    buffer[length] = '\0';
}

// A thread as the kernel shows it: the system call it is blocked in, with its arguments, stack
// and program counter ("running" when it is not blocked), and how many times it has left the
// processor. Two equal readings are one wait that the thread never left in between.
struct ThreadReading {
    char syscall[192];
    long long switches = -1;

    bool operator==(const ThreadReading& other) const {
        return switches >= 0 && switches == other.switches &&
               std::strcmp(syscall, other.syscall) == 0;
    }
};

long long countAfter(const char* text, const char* label) {
    const char* at = std::strstr(text, label);
    return at ? std::atoll(at + std::strlen(label)) : -1;
}

ThreadReading readThread(pid_t thread) {
    ThreadReading reading;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", thread);
    readProcFile(path, reading.syscall, sizeof reading.syscall);
    char status[4096];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/status", thread);
    readProcFile(path, status, sizeof status);
    long long voluntary = countAfter(status, "\nvoluntary_ctxt_switches:");
    long long involuntary = countAfter(status, "\nnonvoluntary_ctxt_switches:");
    reading.switches = voluntary >= 0 && involuntary >= 0 ? voluntary + involuntary : -1;
    return reading;
}

// A wait on a futex of the process's own with no time limit: only a thread of the process, or a
// signal handler on the waiting thread, can end it. A lock's wait, or a condition's.
bool waitsOnPrivateFutexForever(const char* syscallLine) {
    char* end = nullptr;
    if (std::strtol(syscallLine, &end, 10) != SYS_futex || end == syscallLine) {
        return false;
    }
    unsigned long long arguments[4];
    for (unsigned long long& argument : arguments) {
        const char* at = end;
        argument = std::strtoull(at, &end, 16);
        if (end == at) {
            return false;
        }
    }
    const auto operation = static_cast<int>(arguments[1]);
    const int command = operation & FUTEX_CMD_MASK;
    const bool timed = arguments[3] != 0;
    return (operation & FUTEX_PRIVATE_FLAG) != 0 && !timed &&
           (command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET);
}

// Whether the process's threads are the exiting one and the guard, and no other.
bool onlyExitingThreadAndGuardLeft(pid_t guard) {
    int folder = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    int known = 0;
    bool others = false;
    alignas(dirent64) char entries[4096];
    for (ssize_t size; (size = getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.') {
                continue;
            }
            const auto thread = static_cast<pid_t>(std::atoi(entry->d_name));
            known += thread == exitingThread || thread == guard ? 1 : 0;
            others = others || (thread != exitingThread && thread != guard);
        }
    }
    close(folder);
    return known == 2 && !others;
}

// A handler of the program's may let a waiting thread go on (sem_post is allowed in one); the
// library's own never do.
bool programHandlesASignal() {
    for (int signal = 1; signal < NSIG; signal++) {
        struct sigaction action = {};
        // The C library keeps a few signals to itself and refuses to tell of them.
        if (sigaction(signal, nullptr, &action) != 0) {
            continue;
        }
        const bool handled = action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
        if (handled && !isEndingHandler(action)) {
            return true;
        }
    }
    return false;
}

// Proof that nothing will ever wake the exiting thread: it waits on a futex of the process's with
// no time limit, without a break from before to after a moment when no other thread of the
// process but the guard was left. A waiting thread starts no thread, and the guard starts none.
bool exitWaitsForGood(pid_t guard) {
    const ThreadReading before = readThread(exitingThread);
    if (!waitsOnPrivateFutexForever(before.syscall)) {
        return false;
    }
    if (!onlyExitingThreadAndGuardLeft(guard) || programHandlesASignal()) {
        return false;
    }
    return readThread(exitingThread) == before;
}

// The waiting thread may hold a standard stream's lock (the exit's last handler takes both): as
// it never writes again, the stream is written without the lock.
void writeBufferedStreams() {
    const bool outputFree = ftrylockfile(stdout) == 0;
    const bool errorFree = ftrylockfile(stderr) == 0;
    if (outputFree && errorFree) {
        std::fflush(nullptr);
        return;
    }
    fflush_unlocked(stdout);
    fflush_unlocked(stderr);
}

void* guardExit(void*) {
    const pid_t guard = currentThread();
    do {
        timespec interval{0, CHECK_INTERVAL_NS};
        nanosleep(&interval, nullptr);
    } while (!exitWaitsForGood(guard));
    writeBufferedStreams();
    _exit(exitStatus);
}

} // namespace

void endForkedChildIfItsExitWaitsForGood(int status) {
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    // The sanitizer would end the child for the guard's thread.
    static_cast<void>(status);
#else
    exitStatus = status;
    static std::atomic<bool> guarded{false};
    if (guarded.exchange(true)) {
        return;
    }
    exitingThread = currentThread();
    // Every signal goes to the exiting thread, whose handlers the proof weighs.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t guard;
    pthread_create(&guard, &attributes, guardExit, nullptr);
    pthread_attr_destroy(&attributes);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
}

} // namespace tolvanelib
