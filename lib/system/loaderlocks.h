#pragma once

namespace tolvanelib {

// The dynamic loader's own locks, which the C library keeps private: a thread holds one while it
// registers a thread_local object's destructor, loads a library, looks a symbol up or walks the
// loaded objects. A thread stopped for good there would hold it for good, and every other thread
// that then did the same would wait for it.

// Learns where the locks lie. Called once at start-up, before any crash; without them (another C
// library, or a layout it cannot read) the others answer false.
void learnLoaderLocks();

// Safe in a signal handler: whether the calling thread holds one of the loader's locks.
bool holdsLoaderLock();

// Safe in a signal handler: whether a loader lock reads as taken by no thread, as it does while a
// thread is between taking the lock and naming itself its holder, or between the two steps of
// letting it go.
bool loaderLockUnnamed();

} // namespace tolvanelib
