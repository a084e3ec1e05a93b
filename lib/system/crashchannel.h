#pragma once

#include <string_view>

namespace tolvanelib {

// Carries a crash report to the GUI thread from a thread that may hold any
// lock and must not allocate (its stack ran out, perhaps inside malloc or
// inside a hand-over to the GUI thread): a pipe that the GUI thread watches.
// For each report, the GUI thread hands over what the crashed thread printed
// and left unfinished in the console, flushes stdout's buffer, writes the
// report to standard error, gives it to the console's hook, and tells the
// console that the student thread ended when it was that thread's.
//
// Opened once at start-up, on the GUI thread.
void openCrashChannel();

// Safe in a signal handler, on a thread other than the GUI thread: hands the
// report of the calling thread's crash over and waits until the GUI thread
// takes it, a few seconds at most. False where it did not (no GUI thread of
// this process reads the channel, or it was busy): the caller writes the
// report itself then. stdout's buffer is left alone where standardOutputHeld:
// the crash struck in the middle of a write to it.
bool handCrashToGuiThread(std::string_view report, bool studentThreadEnded,
                          bool standardOutputHeld);

} // namespace tolvanelib
