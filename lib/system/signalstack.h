#pragma once

#include <csignal>
#include <cstddef>

namespace tolvanelib {

// Gives the calling thread a stack of its own for the crash handlers while
// this object lives, so that a thread that used up its own stack (infinite
// recursion) is still reported. Made at the top of every library thread.
class SignalStack {
public:
    SignalStack();
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    void* _memory = nullptr;
    std::size_t _mappedSize = 0;
    // The stack in place before, such as a sanitizer's: put back at the end.
    stack_t _previous = {};
};

// Whether a fault at this address, on the calling thread, lies just past the
// low end of its stack: the stack overflowed. Known only on a thread that has
// a SignalStack.
bool isStackOverflow(const void* faultAddress);

// Touches the calling thread's stack some way below the caller, page by page, so that a
// thread about to use up its stack faults here, holding nothing, instead of inside the
// locked or allocating work that follows: a stack-overflow report must not need anything
// its thread holds. Called before the library takes a lock that another thread needs.
void ensureStackHeadroom();

} // namespace tolvanelib
