#pragma once

#include <string_view>

namespace tolvanelib {

// Carries a crash report to the GUI thread from a thread that may hold any
// lock and must not allocate (its stack ran out, perhaps inside malloc or
// inside a hand-over to the GUI thread): a pipe that the GUI thread watches.
// The GUI thread gives each report to the console's hook, which first shows
// what the crashed thread printed and had not handed over yet, then tells the
// crashed thread, and then tells the console that the student thread ended
// when it was that thread's.
//
// Opened once at start-up, on the GUI thread.
void openCrashChannel();

// Safe in a signal handler, on a thread other than the GUI thread: sends the
// report of the calling thread's crash and waits, a few seconds at most, until
// the GUI thread has shown it. False, at once, where no GUI thread of this
// process reads the channel (not open yet, full, or a forked child's).
bool showCrashOnGuiThread(std::string_view report, bool studentThreadEnded);

} // namespace tolvanelib
