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
// timer of holdBackWhileStreamsBusy's or raiseAgain. A signal that the thread raises on itself
// (raise, abort, pthread_kill or tgkill of its own id) is its own crash and must never come back:
// it counts as sent only where the handler's context shows that the thread did not just send it to
// itself. Where the context cannot be read (off x86-64), a SIGABRT counts as the thread's own and
// every other signal as sent.
bool sentByAnother(int signal, const siginfo_t* info, const void* context);

// Async-signal-safe, for a sent crash signal: whether another process sent it (kill, sigqueue or
// tgkill from outside), which ends the program whichever thread the kernel gave it to.
bool sentByAnotherProcess(const siginfo_t* info);

// Async-signal-safe: the calling thread has a crash signal from another process, which still ends
// the program where it is held back and comes again.
void noteCrashFromOutside();
bool crashFromOutsideHere();

// Async-signal-safe: whether the calling thread's own function is over and the crash held back
// for it is due as it ends. Once that crash is reported (crashTakenAtThreadEnd), the thread ends,
// so that a join of it returns, and no later sent signal of this process reports it again.
bool crashDueAtThreadEnd();
void crashTakenAtThreadEnd();
bool crashAlreadyTakenAtThreadEnd();

// Async-signal-safe, for a sent crash signal: whether it must wait, and then it comes again to the
// calling thread a moment later, from a timer of its own, or as the thread ends, if it ends
// first. It waits while the thread holds a standard stream's lock: the thread is alive and lets go
// of it once its write is done, where a stop would leave the stream's buffer halfway through a
// change, other threads' lines in it to be written again by the next writer. It waits too while
// either lock is halfway through a step (between taking the lock and naming its holder, or
// between the two steps of letting it go), whose thread, this one or another, would otherwise hold
// the lock for good with no name on it. False where no timer can be made: the crash goes on.
bool holdBackWhileStreamsBusy(int signal);

// Raises a crash signal held back earlier on the calling thread, as a sent one.
void raiseAgain(int signal);

} // namespace tolvanelib
