#include "system/streamlocks.h"

#include <atomic>
#include <cstdio>
#include <pthread.h>
#include <stdio_ext.h>

namespace tolvanelib {
namespace {

#ifdef __GLIBC__
// The C library's recursive lock of a stream: a futex word, the holder's count
// of nested locks, and the holder's thread, as pthread_self names it.
struct StreamLock {
    int futex;
    int count;
    void* owner;
};

StreamLock* lockOf(FILE* stream) {
    return static_cast<StreamLock*>(stream->_lock);
}

bool isHeldHere(const StreamLock* lock) {
    return lock->owner == reinterpret_cast<void*>(pthread_self());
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
    bool held = count == 1 && isHeldHere(lock);
    funlockfile(stream);
    return held && !isHeldHere(lock);
}
#endif

std::atomic<bool> locksReadable(false);

void releaseIfHeldHere(FILE* stream) {
#ifdef __GLIBC__
    StreamLock* lock = lockOf(stream);
    if (!isHeldHere(lock)) {
        return;
    }
    for (int count = lock->count; count > 0; count--) {
        funlockfile(stream);
    }
#else
    static_cast<void>(stream);
#endif
}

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

void releaseStreamLocksHeldHere() {
    if (!locksReadable) {
        return;
    }
    releaseIfHeldHere(stdout);
    releaseIfHeldHere(stderr);
}

} // namespace tolvanelib
