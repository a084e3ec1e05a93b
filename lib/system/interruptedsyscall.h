#pragma once

namespace tolvanelib {

// What a signal handler's context shows of a system call that its thread had just made when the
// signal came: the signal struck on the way back from the kernel, and the call's arguments are
// still in their registers, its result in its own. Readable only on x86-64.
struct FinishedSyscall {
    // Whether the context could be read; where it could not, nothing below is known.
    bool readable = false;
    // Whether the two bytes before the interrupted instruction are a system call's.
    bool justFinished = false;
    long result = 0;
    unsigned long arguments[3] = {0, 0, 0};
};

// Async-signal-safe; context is the handler's third argument.
FinishedSyscall syscallJustFinished(const void* context);

} // namespace tolvanelib
