/*
 * Tells from a signal handler's saved registers whether the thread was just back from a system
 * call, and copies out the call's result and first three arguments. The two bytes before the
 * interrupted instruction decide it; elsewhere than on x86-64 Linux the result stays unreadable.
 */
#include "system/interruptedsyscall.h"

#include <cstdint>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace tolvanelib {

namespace {

#if defined(__x86_64__) && defined(__linux__)
const unsigned char SYSCALL_INSTRUCTION[2] = {0x0f, 0x05};

// The interrupted instruction may start a page after one that is not mapped: the kernel reads
// for us, and fails rather than faults.
bool readBefore(std::uintptr_t instruction, unsigned char (&before)[2]) {
    iovec local = {before, sizeof before};
    iovec remote = {reinterpret_cast<void*>(instruction - sizeof before), sizeof before};
    // A failed or partial read gives a count other than 2, and the context then counts as
    // unreadable.
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(sizeof before);
}
#endif

} // namespace

FinishedSyscall syscallJustFinished(const void* context) {
    FinishedSyscall call;
#if defined(__x86_64__) && defined(__linux__)
    if (!context) {
        return call;
    }
    const greg_t* registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    unsigned char before[2] = {0, 0};
    if (!readBefore(static_cast<std::uintptr_t>(registers[REG_RIP]), before)) {
        return call;
    }
    call.readable = true;
    // The saved address is the next instruction's: after a call at 0x1000 it is 0x1002.
    call.justFinished = before[0] == SYSCALL_INSTRUCTION[0] && before[1] == SYSCALL_INSTRUCTION[1];
    // Copied even where justFinished is false; the values then say nothing of a call.
    call.result = registers[REG_RAX];
    call.arguments[0] = static_cast<unsigned long>(registers[REG_RDI]);
    call.arguments[1] = static_cast<unsigned long>(registers[REG_RSI]);
    call.arguments[2] = static_cast<unsigned long>(registers[REG_RDX]);
#else
    static_cast<void>(context);
#endif
    return call;
}

} // namespace tolvanelib
