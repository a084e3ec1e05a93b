#include "system/streamlocks.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <linux/futex.h>
#include <pthread.h>
#include <stdio_ext.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvanelib {
namespace {

#ifdef __GLIBC__
// The C library's recursive lock of a stream: a futex word (0 free, 1 taken, 2 taken with
// waiters), the holder's count of nested locks, and the holder's thread, as pthread_self names
// it. The holder is set just after the word is taken and cleared just before it is let go.
struct StreamLock {
    int futex;
    int count;
    void* owner;
};

StreamLock* lockOf(FILE* stream) {
    return static_cast<StreamLock*>(stream->_lock);
}

void* self() {
    return reinterpret_cast<void*>(pthread_self());
}

void* ownerOf(StreamLock* lock) {
    return __atomic_load_n(&lock->owner, __ATOMIC_RELAXED);
}

// A thread is between taking the word and naming itself the holder, or between the two steps of
// letting it go.
bool takenByNobody(StreamLock* lock) {
    return ownerOf(lock) == nullptr && __atomic_load_n(&lock->futex, __ATOMIC_RELAXED) != 0;
}

// Only a lock that names the thread is its own. A lock taken by nobody is a live thread's halfway
// through a step, however long it stays so (a thread waiting for a processor on a busy machine):
// a crash stops a thread in those steps only when another thread sends the crash signal, and
// such a signal comes again until the thread is out of them (see holdBackWhileBusy).
bool isHeldHere(StreamLock* lock) {
    return ownerOf(lock) == self();
}

void wakeOneWaiter(StreamLock* lock) {
    syscall(SYS_futex, &lock->futex, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// As the C library lets go of the last of its nested locks.
void release(StreamLock* lock) {
    lock->count = 0;
    __atomic_store_n(&lock->owner, nullptr, __ATOMIC_RELAXED);
    if (__atomic_exchange_n(&lock->futex, 0, __ATOMIC_RELEASE) > 1) {
        wakeOneWaiter(lock);
    }
}

// Whether the lock reads as this thread's while it holds it, and as no longer
// its own once it lets go.
bool readsAsExpected(FILE* stream) {
    StreamLock* lock = lockOf(stream);
    if (!lock || __fsetlocking(stream, FSETLOCKING_QUERY) != FSETLOCKING_INTERNAL) {
        return false;
    }
    flockfile(stream);
    int count = lock->count;
    bool held = count == 1 && ownerOf(lock) == self();
    funlockfile(stream);
    return held && ownerOf(lock) != self();
}
#endif

std::atomic<bool> locksReadable(false);

// Tries a millisecond apart.
const int FLUSH_TRIES = 1000;

} // namespace

void learnStreamLocks() {
#ifdef __GLIBC__
    locksReadable = readsAsExpected(stdout) && readsAsExpected(stderr);
#endif
}

bool streamLockHeldHere(FILE* stream) {
#ifdef __GLIBC__
    return !locksReadable || isHeldHere(lockOf(stream));
#else
    static_cast<void>(stream);
    return true;
#endif
}

bool releaseStreamLocksHeldHere() {
    if (!locksReadable) {
        return true;
    }
    bool heldStandardOutput = false;
#ifdef __GLIBC__
    for (FILE* stream : {stdout, stderr}) {
        StreamLock* lock = lockOf(stream);
        if (isHeldHere(lock)) {
            release(lock);
            heldStandardOutput = heldStandardOutput || stream == stdout;
        }
    }
#endif
    return heldStandardOutput;
}

bool holdsStandardStreamLock() {
#ifdef __GLIBC__
    return locksReadable && (isHeldHere(lockOf(stdout)) || isHeldHere(lockOf(stderr)));
#else
    return false;
#endif
}

void wakeStandardStreamLockWaiters() {
#ifdef __GLIBC__
    if (locksReadable) {
        wakeOneWaiter(lockOf(stdout));
        wakeOneWaiter(lockOf(stderr));
    }
#endif
}

bool streamLockUnnamed(FILE* stream) {
#ifdef __GLIBC__
    return locksReadable && takenByNobody(lockOf(stream));
#else
    static_cast<void>(stream);
    return false;
#endif
}

bool streamLockMayBeHeldByCrash(FILE* stream) {
    if (locksReadable) {
        return false;
    }
    if (ftrylockfile(stream) != 0) {
        return true;
    }
    funlockfile(stream);
    return false;
}

void flushStreamUnlessStuck(FILE* stream) {
    for (int tries = 0; tries < FLUSH_TRIES; tries++) {
        if (ftrylockfile(stream) == 0) {
            std::fflush(stream);
            funlockfile(stream);
            return;
        }
        timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace tolvanelib
