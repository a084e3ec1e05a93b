#pragma once

#include <csignal>

// The library's own signal handlers that never let a thread's wait go on: each ends the process
// or the thread, or returns with nothing the interrupted code waits for changed. A forked child's
// exit guard counts every other handler as one that may yet wake its exit.
namespace tolvanelib {

// Async-signal-safe.
void addEndingHandler(void (*handler)(int));
void addEndingHandler(void (*handler)(int, siginfo_t*, void*));
bool isEndingHandler(const struct sigaction& action);

} // namespace tolvanelib
