#include "system/spareheap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include "system/crashreleasedmutex.h"
#include "system/endinghandlers.h"
#include "system/sanitizers.h"
#include "system/sparememory.h"
#include "system/threadid.h"

// A sanitizer's allocator takes the C library's place and must stay in it.
#if defined(__GLIBC__) && !defined(TOLVANE_UNDER_SANITIZER)
#define TOLVANE_PASSES_ALLOCATOR_THROUGH
#endif

#ifdef TOLVANE_PASSES_ALLOCATOR_THROUGH

// The C library's own allocator, under the names it exports for allocators that replace it, and
// its fork.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
pid_t __fork();
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

namespace sparememory = tolvanelib::sparememory;

std::atomic<bool> heapAbandoned(false);
// The calling thread's calls in progress into the C library's allocator.
__attribute__((tls_model("initial-exec"))) thread_local int allocatorCalls = 0;

// The thread that must go on after the heap is given up (the GUI thread): a
// call of its into the C library's allocator, which may wait for a lock the
// crashed thread holds, is broken off by a signal and made again on spare
// memory.
std::atomic<pid_t> guardedThread(0);
// Why the calling thread's calls take the way aside, beside a heap given up: it is the guarded
// thread, or a test asked for a crash inside its next allocation under one of the library's locks.
enum AsideReason : int { GUARDED = 1, CRASH_UNDER_LOCK = 2 };
__attribute__((tls_model("initial-exec"))) thread_local int asideReasons = 0;
// Set while the guarded thread is inside the C library's allocator.
thread_local sigjmp_buf* breakOffPoint = nullptr;

// The break-off signal may be the program's own too: its address, sent along with the signal,
// tells the library's break-off from every other delivery.
char breakOffMark = 0;
// What the program had set for the break-off signal when the library's handler took its place:
// every delivery but the break-off goes there.
struct sigaction programAction = {};

int breakOffSignal() {
    return SIGRTMIN + 3;
}

std::size_t pageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

using UsableSizeFunction = std::size_t (*)(void*);

// The C library's malloc_usable_size, which it exports under no other name.
std::size_t cLibraryUsableSize(void* block) {
    static const auto usableSize =
        reinterpret_cast<UsableSizeFunction>(dlsym(RTLD_NEXT, "malloc_usable_size"));
    return usableSize(block);
}

// A block of the abandoned heap is left where it is: that heap may be damaged and locked.
void spareFree(void* block) {
    if (sparememory::owns(block)) {
        sparememory::release(block);
    }
}

// A block of the abandoned heap is copied to spare memory and left where it was.
void* spareReallocate(void* block, std::size_t size) {
    if (!block) {
        return sparememory::allocate(size);
    }
    if (size == 0) {
        spareFree(block);
        return nullptr;
    }
    if (sparememory::owns(block)) {
        return sparememory::resize(block, size);
    }
    void* moved = sparememory::allocate(size);
    if (moved) {
        std::memcpy(moved, block, std::min(cLibraryUsableSize(block), size));
    }
    return moved;
}

bool abandoned() {
    return heapAbandoned.load(std::memory_order_relaxed);
}

// The call into the C library's allocator of a thread that no crash may hold
// up: no lock of any thread's, and nothing that lives across the jump.
template <typename Call, typename Spare>
__attribute__((noinline)) auto guardedPassThrough(Call call, Spare spare) {
    sigjmp_buf point;
    if (sigsetjmp(point, 0) != 0) {
        return spare();
    }
    breakOffPoint = &point;
    // A break-off that comes before the point is set must find the heap given up here.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (abandoned()) {
        breakOffPoint = nullptr;
        return spare();
    }
    auto result = call();
    breakOffPoint = nullptr;
    return result;
}

// As the C library aborts when it finds the heap damaged inside malloc.
[[noreturn]] void crashInsideAllocator() {
    asideReasons &= ~CRASH_UNDER_LOCK;
    allocatorCalls++;
    std::abort();
}

template <typename Call, typename Spare>
__attribute__((noinline)) auto passAside(Call call, Spare spare) {
    if ((asideReasons & CRASH_UNDER_LOCK) && tolvanelib::crashReleasedLocksHeldHere() > 0) {
        crashInsideAllocator();
    }
    if (abandoned()) {
        return spare();
    }
    if (asideReasons & GUARDED) {
        return guardedPassThrough(call, spare);
    }
    allocatorCalls++;
    auto result = call();
    allocatorCalls--;
    return result;
}

// Straight through, counted, on the common path; spare memory or a guarded call aside.
template <typename Call, typename Spare>
__attribute__((always_inline)) inline auto passThrough(Call call, Spare spare) {
    if (__builtin_expect(abandoned() || asideReasons != 0, false)) {
        return passAside(call, spare);
    }
    allocatorCalls++;
    auto result = call();
    allocatorCalls--;
    return result;
}

bool isBreakOff(const siginfo_t* info) {
    return info->si_code == SI_QUEUE && info->si_pid == getpid() &&
           info->si_value.sival_ptr == &breakOffMark;
}

void breakOffAllocatorCall(void* context) {
    sigjmp_buf* point = breakOffPoint;
    if (!point || !abandoned()) {
        return;
    }
    breakOffPoint = nullptr;
    // The jump skips the return that would put back the mask the call ran with.
    pthread_sigmask(SIG_SETMASK, &static_cast<ucontext_t*>(context)->uc_sigmask, nullptr);
    siglongjmp(*point, 1);
}

// Every other delivery of the signal goes where it would without the library.
void passToProgram(int signal, siginfo_t* info, void* context) {
    if (programAction.sa_handler == SIG_IGN) {
        return;
    }
    if (programAction.sa_handler == SIG_DFL) {
        struct sigaction defaultAction = {};
        defaultAction.sa_handler = SIG_DFL;
        sigaction(signal, &defaultAction, nullptr);
        raise(signal);
        return;
    }
    if (programAction.sa_flags & SA_SIGINFO) {
        programAction.sa_sigaction(signal, info, context);
    } else {
        programAction.sa_handler(signal);
    }
}

void onBreakOffSignal(int signal, siginfo_t* info, void* context) {
    if (isBreakOff(info)) {
        breakOffAllocatorCall(context);
    } else {
        passToProgram(signal, info, context);
    }
}

// Safe in a signal handler. The program's handler, if any, still runs with the mask and flags it
// asked for; a second crash finds the library's handler in place already.
void installBreakOffHandler() {
    struct sigaction current = {};
    sigaction(breakOffSignal(), nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onBreakOffSignal) {
        return;
    }
    programAction = current;
    struct sigaction action = {};
    action.sa_sigaction = onBreakOffSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
        action.sa_mask = current.sa_mask;
        action.sa_flags = SA_SIGINFO | (current.sa_flags & (SA_RESTART | SA_NODEFER | SA_ONSTACK));
    } else {
        // Passed on to no handler of the program's.
        tolvanelib::addEndingHandler(onBreakOffSignal);
    }
    sigaction(breakOffSignal(), &action, nullptr);
}

void sendBreakOff(pid_t thread) {
    siginfo_t info = {};
    info.si_signo = breakOffSignal();
    info.si_code = SI_QUEUE;
    info.si_pid = getpid();
    info.si_uid = getuid();
    info.si_value.sival_ptr = &breakOffMark;
    syscall(SYS_rt_tgsigqueueinfo, getpid(), thread, breakOffSignal(), &info);
}

bool isValidAlignment(std::size_t alignment) {
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}

} // namespace

// The allocator of the whole process: this program's definitions take the
// place of the C library's for every library it loads.
extern "C" {

void* malloc(std::size_t size) noexcept {
    return passThrough([=] { return __libc_malloc(size); },
                       [=] { return sparememory::allocate(size); });
}

void free(void* block) noexcept {
    if (!block) {
        return;
    }
    passThrough([=] { return __libc_free(block), 0; }, [=] { return spareFree(block), 0; });
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    return passThrough([=] { return __libc_calloc(count, size); },
                       [=] { return sparememory::allocateZeroed(count, size); });
}

void* realloc(void* block, std::size_t size) noexcept {
    return passThrough([=] { return __libc_realloc(block, size); },
                       [=] { return spareReallocate(block, size); });
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return passThrough([=] { return __libc_memalign(alignment, size); },
                       [=] { return sparememory::allocateAligned(alignment, size); });
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    if (!isValidAlignment(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    int savedErrno = errno;
    void* block = memalign(alignment, size);
    errno = savedErrno;
    if (!block) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    return passThrough([=] { return __libc_valloc(size); },
                       [=] { return sparememory::allocateAligned(pageSize(), size); });
}

void* pvalloc(std::size_t size) noexcept {
    return passThrough([=] { return __libc_pvalloc(size); },
                       [=] {
                           return sparememory::allocateAligned(
                               pageSize(), (size + pageSize() - 1) / pageSize() * pageSize());
                       });
}

// A block of either heap answers; a spare block, the size it was asked for last.
std::size_t malloc_usable_size(void* block) noexcept {
    if (block && abandoned() && sparememory::owns(block)) {
        return sparememory::usableSize(block);
    }
    return cLibraryUsableSize(block);
}

// The C library's fork takes every allocator lock first, and a crashed thread may hold one for
// good: once the heap is given up, fork fails at once.
pid_t fork() {
    if (abandoned()) {
        errno = ENOMEM;
        return -1;
    }
    return __fork();
}

} // extern "C"

namespace tolvanelib {

bool isInsideAllocator() {
    return allocatorCalls > 0;
}

void abandonHeap() {
    heapAbandoned.store(true);
    if (pid_t thread = guardedThread) {
        installBreakOffHandler();
        sendBreakOff(thread);
    }
}

void guardAllocatorOnThisThread() {
    asideReasons |= GUARDED;
    guardedThread = kernelThreadId();
}

bool heapCanBeAbandoned() {
    return true;
}

void crashInsideNextLockedAllocation() {
    asideReasons |= CRASH_UNDER_LOCK;
}

} // namespace tolvanelib

#else

namespace tolvanelib {

bool isInsideAllocator() {
    return false;
}

void abandonHeap() {}

void guardAllocatorOnThisThread() {}

bool heapCanBeAbandoned() {
    return false;
}

void crashInsideNextLockedAllocation() {}

} // namespace tolvanelib

#endif
