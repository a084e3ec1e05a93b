#pragma once

#include <string_view>

namespace tolvanelib {

// Carries a crash report to the GUI thread from a thread that may hold any
// lock and must not allocate (its stack ran out, perhaps inside malloc or
// inside a hand-over to the GUI thread): a pipe that the GUI thread watches.
// The GUI thread gives each report to the console's hook, then tells the
// console that the student thread ended when it was that thread's.
//
// Opened once at start-up, on the GUI thread.
void openCrashChannel();

// Safe in a signal handler: one write of a record, none while the channel is
// not open or is full. The report is cut to what one record holds.
void sendCrashReport(std::string_view report, bool studentThreadEnded);

} // namespace tolvanelib
