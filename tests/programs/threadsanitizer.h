// Whether the tests run under ThreadSanitizer. It keeps a record of each thread's calls, of a
// fixed depth: infinite recursion overruns it before the thread's stack runs out, which leaves the
// sanitizer's own state corrupt, so that no handler can run.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define UNDER_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER
#endif
#endif
