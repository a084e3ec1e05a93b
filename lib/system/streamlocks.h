#pragma once

#include <cstdio>

namespace tolvanelib {

// Learns, on a thread that may lock the standard streams, whether the C
// library's stream locks are ones that releaseStreamLocksHeldHere can read.
// Called once at start-up, before any crash.
void learnStreamLocks();

// Safe in a signal handler: whether the calling thread holds the stream's
// lock; true where the locks cannot be read, so that the caller leaves the
// stream alone.
bool streamLockHeldHere(FILE* stream);

// Safe in a signal handler: lets go of the locks of stdout and stderr that the
// calling thread holds, so that a thread stopped for good by a crash in the
// middle of a write (its stack ran out inside printf, or a bad pointer was
// printed) leaves no other writer waiting for them. Does nothing where the
// locks cannot be read.
void releaseStreamLocksHeldHere();

} // namespace tolvanelib
