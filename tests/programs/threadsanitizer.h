// Whether the tests run under a sanitizer.
// ThreadSanitizer keeps a record of each thread's calls, of a fixed depth: infinite recursion
// overruns it before the thread's stack runs out, which leaves the sanitizer's own state corrupt,
// so that no handler can run.
// AddressSanitizer finds faults of the heap (a double free) itself, and ends the process with a
// report of its own before the C library would.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define UNDER_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif
