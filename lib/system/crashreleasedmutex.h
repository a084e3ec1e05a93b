#pragma once

#include <mutex>
#include <shared_mutex>

namespace tolvanelib {

// The library's locks that the GUI thread waits for while other threads hold them to allocate or
// to change a program's objects. A thread that a crash stops for good while it holds one lets it
// go (releaseCrashReleasedLocksHeldHere), as unwinding from an exception would have, so that the
// GUI thread never waits for it. What such a lock guards must stay sound wherever a crash can
// strike under it: a crash inside the allocator leaves a standard container as a failed
// allocation would.
//
// In place of std::mutex with std::lock_guard, std::unique_lock and std::scoped_lock; not with
// std::condition_variable.
class CrashReleasedMutex {
public:
    void lock();
    bool try_lock(); // NOLINT(readability-identifier-naming): the standard's lockable names
    void unlock();

private:
    std::mutex _mutex;
};

// In place of std::shared_mutex, with std::shared_lock as well.
class CrashReleasedSharedMutex {
public:
    void lock();
    bool try_lock(); // NOLINT(readability-identifier-naming): the standard's lockable names
    void unlock();
    void lock_shared();     // NOLINT(readability-identifier-naming)
    bool try_lock_shared(); // NOLINT(readability-identifier-naming)
    void unlock_shared();   // NOLINT(readability-identifier-naming)

private:
    std::shared_mutex _mutex;
};

// Safe in a signal handler: lets go of every such lock that the calling thread holds.
void releaseCrashReleasedLocksHeldHere();

// Safe in a signal handler: how many such locks the calling thread holds.
int crashReleasedLocksHeldHere();

} // namespace tolvanelib
