#pragma once

#include <cstddef>

// The C library's allocator, passed through, with a way out when a crash strikes
// inside it: a thread that the C library stops in the middle of malloc or free
// (a double free it detects, a stack that runs out inside it) holds an
// allocator lock for good, over a heap that may be corrupt. From then on every
// thread allocates from spare memory of its own (system/sparememory.h) and never
// touches that heap again, so that the GUI thread can still show the crash
// report and go on.
//
// Without the C library's allocator to pass through (another C library, or a
// sanitizer's allocator in its place) the heap is never given up.
namespace tolvanelib {

// Safe in a signal handler: whether the calling thread is inside the C
// library's allocator.
bool isInsideAllocator();

// Safe in a signal handler: every later allocation comes from spare memory,
// a block of the C library's heap that is freed is left where it is, and fork
// fails with ENOMEM. The guarded thread's call that waits inside the C
// library's allocator is broken off by SIGRTMIN+3, whose handler is installed
// here; every other delivery of that signal goes to what the program had set
// for it.
void abandonHeap();

// Makes the calling thread (the GUI thread) one that a crash never holds up
// inside the allocator: once the heap is given up, a call of its that waits
// inside the C library's allocator is broken off and made again on spare
// memory. It installs nothing. One thread at most.
void guardAllocatorOnThisThread();

// True where abandonHeap takes effect.
bool heapCanBeAbandoned();

// For tests, where abandonHeap takes effect: the calling thread's next allocator call made while it
// holds one of the library's crash-released locks (system/crashreleasedmutex.h) aborts inside the
// allocator, as the C library does where a program damaged the heap.
void crashInsideNextLockedAllocation();

} // namespace tolvanelib
