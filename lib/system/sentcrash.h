#pragma once

#include <csignal>

namespace tolvanelib {

// Crash signals that another thread or process sends (kill, pthread_kill, sigqueue), as opposed to
// those a thread's own fault or abort raises: such a signal may strike anywhere, so the crash
// handler stops its thread only where that leaves nothing half done that other threads wait for,
// and otherwise has it come again.

// Once at start-up, before any crash.
void prepareSentCrashes();

// Async-signal-safe: whether the crash signal was sent, by another thread, another process, a
// timer of sendAgainSoon's or raiseAgain. abort() raises SIGABRT on its own thread and must never
// come back: a SIGABRT counts as sent only where the handler's context shows that the thread did
// not just send it to itself (on x86-64).
bool sentByAnother(int signal, const siginfo_t* info, const void* context);

// Async-signal-safe: the signal comes again to the calling thread a moment later, from a timer of
// its own, or as the thread ends, if it ends first. False where no timer can be made.
bool sendAgainSoon(int signal);

// Raises a crash signal held back earlier on the calling thread, as a sent one.
void raiseAgain(int signal);

} // namespace tolvanelib
