#pragma once

// Which sanitizer the code is built under, by gcc's and clang's own marks.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_UNDER_ADDRESS_SANITIZER
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TOLVANE_UNDER_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVANE_UNDER_THREAD_SANITIZER
#endif
#endif

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#define TOLVANE_UNDER_MEMORY_SANITIZER
#endif
#endif

#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER) ||         \
    defined(TOLVANE_UNDER_MEMORY_SANITIZER)
#define TOLVANE_UNDER_SANITIZER
#endif
