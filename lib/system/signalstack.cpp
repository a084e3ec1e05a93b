#include "system/signalstack.h"

#include <cstdint>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tolvanelib {
namespace {

// The crash report is demangled, formatted and carried to the console on
// this stack, which takes far more than the few kilobytes of SIGSTKSZ (more
// still under the sanitizers). Pages never touched cost no memory.
const std::size_t SIGNAL_STACK_SIZE = std::size_t{512} * 1024;

// A recursive call's frame can skip the guard page below a stack: faults this
// far below its low end still count as an overflow.
const std::size_t OVERFLOW_REACH = std::size_t{1024} * 1024;

// Far more than the library's locked work takes below its callers (a hand-over to the GUI
// thread with its echo and allocations), under the sanitizers too.
const std::size_t STACK_HEADROOM = std::size_t{32} * 1024;

// The low end of the calling thread's stack, recorded when it gets its
// signal stack; the handler cannot ask safely.
thread_local std::uintptr_t stackLowEnd = 0;

std::uintptr_t findStackLowEnd() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* lowEnd = nullptr;
    std::size_t size = 0;
    int failed = pthread_attr_getstack(&attributes, &lowEnd, &size);
    pthread_attr_destroy(&attributes);
    return failed ? 0 : reinterpret_cast<std::uintptr_t>(lowEnd);
}

std::size_t pageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

SignalStack::SignalStack() {
    std::size_t guard = pageSize();
    std::size_t mappedSize = SIGNAL_STACK_SIZE + guard;
    void* memory = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    // A handler that outgrows the stack faults on this page instead of
    // writing over whatever lies below.
    mprotect(memory, guard, PROT_NONE);
    stack_t stack = {};
    stack.ss_sp = static_cast<char*>(memory) + guard;
    stack.ss_size = SIGNAL_STACK_SIZE;
    if (sigaltstack(&stack, &_previous) != 0) {
        munmap(memory, mappedSize);
        return;
    }
    _memory = memory;
    _mappedSize = mappedSize;
    stackLowEnd = findStackLowEnd();
}

SignalStack::~SignalStack() {
    if (!_memory) {
        return;
    }
    stackLowEnd = 0;
    sigaltstack(&_previous, nullptr);
    munmap(_memory, _mappedSize);
}

bool isStackOverflow(const void* faultAddress) {
    std::uintptr_t lowEnd = stackLowEnd;
    auto address = reinterpret_cast<std::uintptr_t>(faultAddress);
    return lowEnd != 0 && address < lowEnd + pageSize() && address + OVERFLOW_REACH >= lowEnd;
}

// Writes a byte of every page of a frame as deep as the headroom, from the
// caller's end down, so that the first page past the stack's end that it
// meets is the guard page, never whatever lies below it. The frame is a real
// one: a tool that grows a stack only down to its pointer (valgrind) must see
// nothing out of the ordinary. Pages touched before cost nothing more.
__attribute__((noinline, no_sanitize("address"))) void ensureStackHeadroom() {
    volatile char frame[STACK_HEADROOM];
    const std::size_t page = pageSize();
    for (std::size_t end = STACK_HEADROOM; end >= page; end -= page) {
        frame[end - 1] = 0;
    }
    // Read too, as a frame only written would count as unused.
    static_cast<void>(frame[0]);
}

} // namespace tolvanelib
