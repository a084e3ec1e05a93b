// The bad accesses with which the child programs crash, as a beginner's bad pointer does.
#pragma once

// The sanitizers look at a bad access before it faults: the undefined-behaviour
// checks would report it themselves, and ThreadSanitizer would take two
// threads' writes to null for a race. The library's report is what is checked.
#define UNCHECKED __attribute__((no_sanitize("undefined", "thread")))

// The store itself is volatile: the optimiser drops a plain store through a
// pointer that can only be null, volatile as the pointer may be.
UNCHECKED inline void writeThroughNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}
