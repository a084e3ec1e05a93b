#pragma once

// Every thread started with pthread_create, by the program or by a library it loads, runs its
// function through the library, which marks the moment the function is over: from then on the
// thread only ends (thread-local destructors, the C library's end of a thread), and a crash signal
// sent to it must let it end, or a join of it never returns. A thread started otherwise (the C
// library's own helpers, or every thread under a sanitizer, whose own pthread_create must stay in
// place) is marked as over only once its thread-specific data's destructors run.
namespace tolvanelib {

// Runs atEnd on each such thread once its function has returned or been unwound (pthread_exit, a
// cancellation), before its thread-local destructors. Once, at start-up.
void followThreadFunctionEnds(void (*atEnd)());

// Async-signal-safe: whether the calling thread's function is over, as far as the start told.
bool threadFunctionIsOver();

} // namespace tolvanelib
