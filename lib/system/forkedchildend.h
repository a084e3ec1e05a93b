#pragma once

namespace tolvanelib {

// In a child made by fork, called just before the C library's exit: an exit handler may wait for a
// lock that one of the parent's threads held when it forked (the program's own, or a library's).
// Should the calling thread wait where nothing can ever wake it (on a lock of the process's own,
// with no time limit, no other thread of the child and no process sharing its memory left to let
// it go, and no signal handler of the program's to act), what the C library's standard streams
// hold is written and the child ends with the status. An exit that only waits, however long, is
// left to finish.
void endForkedChildIfItsExitWaitsForGood(int status);

} // namespace tolvanelib
