#pragma once

#include <csignal>

namespace tolvanelib {

// Crash signals that another thread or process sends (kill, pthread_kill, sigqueue), as opposed to
// those a thread's own fault or abort raises: such a signal may strike anywhere, so the crash
// handler stops its thread only where that leaves nothing half done that other threads wait for,
// and otherwise has it come again.

// Once at start-up, before any crash.
void prepareSentCrashes();

// Async-signal-safe: whether the crash signal was sent, to the whole process (by any process, this
// one included), by another thread, another process, a timer of holdBackWhileBusy's or raiseAgain.
// A signal that the thread raises on itself (raise, abort, pthread_kill or tgkill of its own id) is
// its own crash and must never come back: it counts as sent only where the handler's context shows
// that the thread did not just send it to itself. Where the context cannot be read (off x86-64),
// such a SIGABRT counts as the thread's own and every other signal as sent.
bool sentByAnother(int signal, const siginfo_t* info, const void* context);

// Async-signal-safe, for a sent crash signal: whether it asks for the program's end, whichever
// thread the kernel gave it to, as one from a shell does: sent to the whole process (kill,
// sigqueue), by any process, this one included, or sent to one of its threads by another process.
bool sentToTheWholeProgram(const siginfo_t* info);

// Async-signal-safe: the calling thread has a crash signal that ends the program, which still does
// where it is held back and comes again.
void noteProgramEndingCrash();
bool programEndingCrashHere();

// Async-signal-safe: whether the calling thread's own function is over, so that a crash signal sent
// to it reports and lets it end instead of stopping it. Once that crash is reported
// (crashTakenAtThreadEnd), no later sent signal of this process reports it again.
bool crashDueAtThreadEnd();
void crashTakenAtThreadEnd();
bool crashAlreadyTakenAtThreadEnd();

// Async-signal-safe, for a sent crash signal: whether it must wait, and then it comes again to the
// calling thread a moment later, from a timer of its own, or as the thread's function ends, if it
// ends first. It waits while the thread is inside the allocator or holds a lock of the dynamic
// loader's, locks that other threads need, and while it holds a standard stream's lock: the thread
// is alive and lets go of them once its call or write is done, where a stop would hold the
// allocator for good or leave the stream's buffer halfway through a change, other threads' lines in
// it to be written again by the next writer. It waits too while either stream lock, or a loader
// lock, is halfway through a step (between taking the lock and naming its holder, or between the
// two steps of letting it go), whose thread, this one or another, would otherwise hold the lock for
// good with no name on it. False where no timer can be made: the crash goes on.
bool holdBackWhileBusy(int signal);

// Raises a crash signal held back earlier on the calling thread, as a sent one.
void raiseAgain(int signal);

} // namespace tolvanelib
