#pragma once

namespace tolvanelib {

// Safe in a signal handler, on a thread that a crash stops for good: passes on any wake that the
// thread took and will never act on, so that no other thread sleeps on a lock that nobody holds.
// A lock's unlock wakes one waiter; the one it woke may be this thread, stopped as it came back
// from its wait and before it took the lock. Each standard stream's lock wakes one more waiter in
// any case, as a stop may strike anywhere in the C library's wait for it. Where the context shows
// that the thread had just come back from a wait on any other futex with a wake (see
// syscallJustFinished), that futex wakes one more waiter too, and the waiting thread that a crash
// stops is left as if it had been stopped before it was woken. A waiter woken for nothing waits
// again: the C library's locks, conditions and semaphores all allow for it.
void passOnWakesTakenHere(const void* context);

} // namespace tolvanelib
