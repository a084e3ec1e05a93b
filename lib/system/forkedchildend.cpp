#include "system/forkedchildend.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <linux/kcmp.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "system/endinghandlers.h"
#include "system/sanitizers.h"
#include "system/threadid.h"

namespace tolvanelib {

namespace {

// How soon a child whose exit waits for good ends; nothing is decided by it.
const long CHECK_INTERVAL_NS = 100L * 1000 * 1000;

std::atomic<int> exitStatus{0};
pid_t exitingThread = 0;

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

// Calls visit(number) for each numbered entry of a folder of /proc, until it returns false; false
// where the folder cannot be read or a visit returned false. No heap.
template <typename Visit>
bool eachNumberedEntry(const char* folderPath, Visit visit) {
    int folder = open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    bool complete = true;
    alignas(dirent64) char entries[4096];
    ssize_t size = 0;
    while (complete && (size = getdents64(folder, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; complete && at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') {
                complete = visit(static_cast<pid_t>(std::atoi(entry->d_name)));
            }
        }
    }
    close(folder);
    return complete && size == 0;
}

// Whether the process's threads are the exiting one and the guard, and no other.
bool onlyExitingThreadAndGuardLeft(pid_t guard) {
    int known = 0;
    const bool read = eachNumberedEntry("/proc/self/task", [&known, guard](pid_t thread) {
        known += thread == exitingThread || thread == guard ? 1 : 0;
        return thread == exitingThread || thread == guard;
    });
    return read && known == 2;
}

// When a task started, in clock ticks since boot (the 22nd field of its stat, counted after the
// name, which may hold blanks); -1 where it cannot be read, as when it is gone.
long long startTicks(const char* statPath) {
    char stat[1024];
    readProcFile(statPath, stat, sizeof stat);
    const char* field = std::strrchr(stat, ')');
    for (int skipped = 2; field && skipped < 22; skipped++) {
        field = std::strchr(field + 1, ' ');
    }
    return field ? std::atoll(field + 1) : -1;
}

// Whether the task may share this process's memory: kcmp says so, or cannot tell (another user's
// task, or a kernel without kcmp). One that is gone shares nothing.
bool mayShareMemory(pid_t task) {
    const long same = syscall(SYS_kcmp, getpid(), task, KCMP_VM, 0, 0);
    return same == 0 || (same < 0 && errno != ESRCH);
}

// Whether any task of the process numbered `process` may share this process's memory.
bool processMayShareMemory(pid_t process) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", process);
    bool shares = false;
    const bool read = eachNumberedEntry(path, [&shares](pid_t task) {
        shares = mayShareMemory(task);
        return !shares;
    });
    return shares || (!read && mayShareMemory(process));
}

// Whether no other process shares this one's memory: one made by clone(CLONE_VM) could wake the
// exiting thread as a thread of this process could. This process's memory is its own since its
// fork, so only a process started since then can share it; the clock's ticks are coarse, and a
// process started in the same tick counts too.
bool noOtherProcessSharesMemory() {
    const long long forkedAt = startTicks("/proc/self/stat");
    if (forkedAt < 0) {
        return false;
    }
    const pid_t self = getpid();
    return eachNumberedEntry("/proc", [forkedAt, self](pid_t process) {
        if (process == self) {
            return true;
        }
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", process);
        const long long started = startTicks(path);
        return started < forkedAt || !processMayShareMemory(process);
    });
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
// process but the guard was left, and no other process shared its memory. A waiting thread starts
// no thread or process, and the guard starts none; a process that shares the memory is made only
// by one that shares it.
bool exitWaitsForGood(pid_t guard) {
    const ThreadReading before = readThread(exitingThread);
    if (!waitsOnPrivateFutexForever(before.syscall)) {
        return false;
    }
    if (!onlyExitingThreadAndGuardLeft(guard) || !noOtherProcessSharesMemory() ||
        programHandlesASignal()) {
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

// Unused under the thread sanitizer, which gets no guard.
[[maybe_unused]] void* guardExit(void*) {
    const pid_t guard = kernelThreadId();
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
    exitingThread = kernelThreadId();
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
