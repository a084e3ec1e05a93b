#pragma once

namespace tolvanelib {

// In a child made by fork, called just before the C library's exit: Qt's exit handlers may wait
// for a lock that one of the parent's threads (the GUI thread among them) held when it forked,
// and no thread of the child will ever let it go. Should the exit stop for good (the calling
// thread uses no processor time for two seconds), what the C library's streams hold is written
// and the child ends with the status.
void endForkedChildIfItsExitStops(int status);

} // namespace tolvanelib
