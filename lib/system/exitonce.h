#pragma once

namespace tolvanelib {

// One request to end the process: the program's exit(status), or the library's end of graphics
// (exitGraphics, a window's close), whose close status is shown as such.
struct ExitRequest {
    bool throughGraphics = false;
    int status = 0;
};

// However many exits start at once, on whatever threads, the process ends as the first one asked:
// returns that request, and sets callersOwn where it is the caller's.
ExitRequest claimExit(ExitRequest request, bool* callersOwn);

// Whether the calling thread is running the C library's exit, as an exit handler that calls exit
// again is.
bool exitRunsHere();

// Returns on the first thread that comes here, and again on that thread; any other thread stops
// for good, as the C library's exit may run on only one thread at a time.
void enterExitOnce();

// A forked child's exits are its own, whatever its parent was doing at the fork.
void forgetExitsInForkedChild();

} // namespace tolvanelib
