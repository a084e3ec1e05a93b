#pragma once

#include <cstdio>

namespace tolvanelib {

// Learns, on a thread that may lock the standard streams, whether the C
// library's stream locks are ones that releaseStreamLocksHeldHere can read.
// Called once at start-up, before any crash.
void learnStreamLocks();

// Safe in a signal handler, on a crash path: whether the stream's lock names the calling thread
// its holder; true where the locks cannot be read, so that the caller leaves the stream alone.
bool streamLockHeldHere(FILE* stream);

// Safe in a signal handler: whether the calling thread holds stdout's or stderr's lock, as the
// locks name their holders; false where they cannot be read.
bool holdsStandardStreamLock();

// Safe in a signal handler: wakes one thread that waits for stdout's lock, and one that waits for
// stderr's, if any. A thread woken while the lock is taken waits again; a thread stopped for good
// just as it was woken leaves its wake to another this way.
void wakeStandardStreamLockWaiters();

// Safe in a signal handler: whether the stream's lock reads as taken by no thread, as it does while
// a thread is between taking the lock and naming itself its holder, or between the two steps of
// letting it go; false where the locks cannot be read.
bool streamLockUnnamed(FILE* stream);

// Safe in a signal handler, on a crash path: lets go of the locks of stdout and stderr that the
// calling thread holds, as streamLockHeldHere tells, so that a thread stopped for good by a crash
// in the middle of a write (its stack ran out inside printf, a bad pointer was printed, or another
// thread sent it a crash signal) leaves no other writer waiting for them. Returns whether it held
// stdout's, whose buffer may be halfway through a change then; true where the locks cannot be
// read, and then it does nothing.
bool releaseStreamLocksHeldHere();

// Whether a thread stopped for good by a crash may hold the stream's lock. Where the locks can be
// read, a crashed thread has let go of those it held (releaseStreamLocksHeldHere), and a lock
// taken is a live thread's, which lets go once its write is done: false. Elsewhere a lock taken
// may be the crashed thread's, and counts as such.
bool streamLockMayBeHeldByCrash(FILE* stream);

// Safe in a signal handler: writes out the stream's buffer once no other thread holds its lock. A
// thread's write in progress finishes first; a lock held for longer (by a thread stopped for good
// while it took it) leaves the buffer as it is after a second, so that no crash path waits for it.
void flushStreamUnlessStuck(FILE* stream);

} // namespace tolvanelib
