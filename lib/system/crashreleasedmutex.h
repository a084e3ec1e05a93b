#pragma once

#include <atomic>
#include <csignal>
#include <mutex>
#include <shared_mutex>

namespace tolvanelib {

namespace heldlocks {

// The calling thread's work on the locks below: begun before a lock is taken, ended once it is let
// go. A crash signal that another thread sends meanwhile waits for the end (deferSentCrash).
// Inline, as every lock and unlock does it.
inline __attribute__((tls_model("initial-exec"))) thread_local int lockWork = 0;
inline __attribute__((
    tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t deferredSignal = 0;

// The deferred signal finds the thread holding nothing of the library's: its handler stops it.
void raiseDeferredSignal();

inline void beginLockWork() {
    lockWork++;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

inline void endLockWork() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (--lockWork == 0 && deferredSignal != 0) {
        raiseDeferredSignal();
    }
}

// The calling thread's record of the crash-released locks it holds, made once a lock is taken and
// dropped once it is let go.
void recordHeld(void* lock, void (*release)(void* lock));
void forgetHeld(void* lock);

template <typename Mutex>
void releaseExclusive(void* lock) {
    static_cast<Mutex*>(lock)->unlock();
}

void releaseShared(void* lock);

// Takes a lock, inside the lock work, with the given calls of its mutex.
template <typename Take>
void take(void* lock, void (*release)(void*), Take takeLock) {
    beginLockWork();
    try {
        takeLock();
    } catch (...) {
        endLockWork();
        throw;
    }
    recordHeld(lock, release);
}

template <typename TryTake>
bool tryTake(void* lock, void (*release)(void*), TryTake tryTakeLock) {
    beginLockWork();
    if (!tryTakeLock()) {
        endLockWork();
        return false;
    }
    recordHeld(lock, release);
    return true;
}

template <typename Release>
void letGo(void* lock, Release releaseLock) {
    releaseLock();
    forgetHeld(lock);
    endLockWork();
}

} // namespace heldlocks

// The library's locks that the GUI thread waits for while other threads hold them to allocate or
// to change a program's objects. A thread that a crash stops for good while it holds one lets it
// go (releaseCrashReleasedLocksHeldHere), as unwinding from an exception would have, so that the
// GUI thread never waits for it. What such a lock guards must stay sound wherever a crash can
// strike under it: a crash inside the allocator leaves a standard container as a failed
// allocation would.
//
// In place of the standard mutex it holds, with std::lock_guard, std::unique_lock and
// std::scoped_lock; not with std::condition_variable.
template <typename Mutex>
class CrashReleased {
public:
    void lock() {
        heldlocks::take(&_mutex, heldlocks::releaseExclusive<Mutex>, [this] { _mutex.lock(); });
    }

    bool try_lock() { // NOLINT(readability-identifier-naming): the standard's lockable names
        return heldlocks::tryTake(&_mutex, heldlocks::releaseExclusive<Mutex>,
                                  [this] { return _mutex.try_lock(); });
    }

    void unlock() {
        heldlocks::letGo(&_mutex, [this] { _mutex.unlock(); });
    }

protected:
    Mutex _mutex;
};

using CrashReleasedMutex = CrashReleased<std::mutex>;

// With std::shared_lock as well.
class CrashReleasedSharedMutex : public CrashReleased<std::shared_mutex> {
public:
    void lock_shared() { // NOLINT(readability-identifier-naming)
        heldlocks::take(&_mutex, heldlocks::releaseShared, [this] { _mutex.lock_shared(); });
    }

    bool try_lock_shared() { // NOLINT(readability-identifier-naming)
        return heldlocks::tryTake(&_mutex, heldlocks::releaseShared,
                                  [this] { return _mutex.try_lock_shared(); });
    }

    void unlock_shared() { // NOLINT(readability-identifier-naming)
        heldlocks::letGo(&_mutex, [this] { _mutex.unlock_shared(); });
    }
};

// A stretch of work under a lock that cannot be crash-released (one a condition variable waits on)
// and that the GUI thread waits for: a crash signal that another thread sends meanwhile waits for
// its end, as under a crash-released lock.
class LockWork {
public:
    LockWork() { heldlocks::beginLockWork(); }
    ~LockWork() { heldlocks::endLockWork(); }
    LockWork(const LockWork&) = delete;
    LockWork& operator=(const LockWork&) = delete;
};

// Safe in a signal handler: lets go of every such lock that the calling thread holds.
void releaseCrashReleasedLocksHeldHere();

// Safe in a signal handler: how many such locks the calling thread holds.
int crashReleasedLocksHeldHere();

// Safe in a signal handler, for a crash signal that another thread sent (no fault of the calling
// thread's own): where the calling thread is inside its work on such locks, which a stop could cut
// in two (a lock taken but not recorded yet, or a container half changed under one), the signal
// is raised again once that work ends, and true is returned: the handler then returns at once.
bool deferSentCrash(int signal);

} // namespace tolvanelib
