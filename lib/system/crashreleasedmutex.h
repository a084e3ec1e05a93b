#pragma once

#include <mutex>
#include <shared_mutex>

namespace tolvanelib {

namespace heldlocks {

// The calling thread's record of the crash-released locks it holds; the locks below keep it.
void recordHeld(void* lock, void (*release)(void* lock));
void forgetHeld(void* lock);

template <typename Mutex>
void releaseExclusive(void* lock) {
    static_cast<Mutex*>(lock)->unlock();
}

void releaseShared(void* lock);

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
        _mutex.lock();
        heldlocks::recordHeld(&_mutex, heldlocks::releaseExclusive<Mutex>);
    }

    bool try_lock() { // NOLINT(readability-identifier-naming): the standard's lockable names
        if (!_mutex.try_lock()) {
            return false;
        }
        heldlocks::recordHeld(&_mutex, heldlocks::releaseExclusive<Mutex>);
        return true;
    }

    void unlock() {
        heldlocks::forgetHeld(&_mutex);
        _mutex.unlock();
    }

protected:
    Mutex _mutex;
};

using CrashReleasedMutex = CrashReleased<std::mutex>;

// With std::shared_lock as well.
class CrashReleasedSharedMutex : public CrashReleased<std::shared_mutex> {
public:
    void lock_shared() { // NOLINT(readability-identifier-naming)
        _mutex.lock_shared();
        heldlocks::recordHeld(&_mutex, heldlocks::releaseShared);
    }

    bool try_lock_shared() { // NOLINT(readability-identifier-naming)
        if (!_mutex.try_lock_shared()) {
            return false;
        }
        heldlocks::recordHeld(&_mutex, heldlocks::releaseShared);
        return true;
    }

    void unlock_shared() { // NOLINT(readability-identifier-naming)
        heldlocks::forgetHeld(&_mutex);
        _mutex.unlock_shared();
    }
};

// Safe in a signal handler: lets go of every such lock that the calling thread holds.
void releaseCrashReleasedLocksHeldHere();

// Safe in a signal handler: how many such locks the calling thread holds.
int crashReleasedLocksHeldHere();

} // namespace tolvanelib
