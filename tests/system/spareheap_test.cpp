#include "system/spareheap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Each test gives the heap up in a child process of its own (a death test), as a crash would.
namespace {

// Ends the child with a message when a check fails: gtest's own checks do not reach the parent.
void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::_Exit(1);
    }
}

bool isAligned(const void* block, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

void useSpareMemory() {
    auto* before = static_cast<char*>(std::malloc(3000));
    std::memset(before, 'b', 3000);
    tolvanelib::abandonHeap();

    std::string text;
    for (int k = 0; k < 200000; k++) {
        text += "spare memory ";
    }
    check(text.size() == 200000 * 13 && text.substr(text.size() - 13) == "spare memory ",
          "a string grown past a mapping of its own");
    std::vector<std::string> words(10000, "word");
    check(words[9999] == "word", "many small blocks");

    check(malloc_usable_size(before) >= 3000, "the usable size of a block of the old heap");
    void* small = std::malloc(100);
    check(malloc_usable_size(small) >= 100, "the usable size of a spare block");
    std::free(small);

    auto* moved = static_cast<char*>(std::realloc(before, 100000));
    check(moved && moved[0] == 'b' && moved[2999] == 'b', "a block of the old heap resized");
    std::memset(moved, 'm', 100000);
    moved = static_cast<char*>(std::realloc(moved, 10));
    check(moved && moved[9] == 'm', "a spare block shrunk");

    std::free(std::malloc(5000));
    auto* zeroed = static_cast<char*>(std::calloc(5000, 1));
    check(zeroed && std::all_of(zeroed, zeroed + 5000, [](char c) { return c == 0; }),
          "calloc of a reused block");

    void* page = aligned_alloc(4096, 100);
    void* line = nullptr;
    check(page && isAligned(page, 4096), "aligned_alloc");
    check(posix_memalign(&line, 64, 1000) == 0 && isAligned(line, 64), "posix_memalign");
    check(malloc_usable_size(page) >= 100 && malloc_usable_size(line) >= 1000,
          "the usable size of an aligned spare block");
    std::free(page);
    std::free(line);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([] {
            for (int k = 0; k < 20000; k++) {
                std::string piece(static_cast<std::size_t>(k % 300), 'x');
                check(piece.size() == static_cast<std::size_t>(k % 300), "threads at once");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::exit(0);
}

TEST(SpareHeapTest, EveryAllocationWorksOnceTheHeapIsGivenUp) {
    if (!tolvanelib::heapCanBeAbandoned()) {
        GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
    }
    EXPECT_EXIT(useSpareMemory(), testing::ExitedWithCode(0), "");
}

// Damage a program does to the spare heap, each row in a child that gave the heap up first.
// Freed pointers pass through volatile, as the compiler refuses to use them otherwise.
struct Damage {
    const char* name;
    void (*damage)();
    bool aborts; // else the heap goes on working
};

void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.name;
}

void freeTwice() {
    void* volatile block = std::malloc(100);
    std::free(block);
    std::free(block);
}

// Another allocation of the size comes between the two frees, as another thread's may.
void freeTwiceAroundAnAllocation() {
    void* volatile block = std::malloc(2000);
    std::free(block);
    void* volatile between = std::malloc(2000);
    check(between != block, "a block freed a moment ago handed out again");
    std::free(block);
}

// A block large enough to give its pages back when freed.
void freeLargeTwice() {
    void* volatile block = std::malloc(3 << 20);
    std::free(block);
    std::free(block);
}

void freeAlignedTwice() {
    void* volatile block = aligned_alloc(256, 100);
    std::free(block);
    std::free(block);
}

// Written through volatile, and out of the compiler's sight: it drops writes out of a block's
// bounds or after its free, and refuses them where it sees them.
__attribute__((noinline)) void scribble(void* block, std::ptrdiff_t from, std::size_t count) {
    volatile char* bytes = static_cast<volatile char*>(block) + from;
    for (std::size_t k = 0; k < count; k++) {
        bytes[k] = 'A';
    }
}

void freeInnerPointer() {
    auto* block = static_cast<char*>(std::malloc(100));
    char* volatile inner = block + 16;
    std::free(inner);
}

void writePastTheEndThenFree() {
    void* block = std::malloc(100);
    scribble(block, 100, 1);
    std::free(block);
}

void writePastTheEndThenResize() {
    void* block = std::malloc(100);
    scribble(block, 101, 1);
    check(std::realloc(block, 50000) != nullptr, "realloc");
}

void writeBeforeTheStartThenFree() {
    void* block = std::malloc(100);
    scribble(block, -1, 1);
    std::free(block);
}

// Many blocks of the size, each its own: none handed out twice.
void allocateDistinctBlocks(std::size_t size) {
    std::vector<char*> blocks;
    for (int k = 0; k < 200; k++) {
        auto* block = static_cast<char*>(std::malloc(size));
        check(block != nullptr, "an allocation after the damage");
        std::memset(block, k, size);
        blocks.push_back(block);
    }
    for (std::size_t k = 0; k < blocks.size(); k++) {
        check(blocks[k][0] == static_cast<char>(k) && blocks[k][size - 1] == static_cast<char>(k),
              "the blocks after the damage are distinct");
    }
}

// More frees than a freed block waits behind before it is handed out again.
void freeManyOtherBlocks() {
    for (int k = 0; k < 10000; k++) {
        std::free(std::malloc(200));
    }
}

// The freed block's first bytes, where a free list's link would lie, then blocks of its size.
void writeAfterFree() {
    void* first = std::malloc(504);
    void* volatile second = std::malloc(504);
    std::free(first);
    std::free(second);
    scribble(second, 0, 504);
    freeManyOtherBlocks();
    allocateDistinctBlocks(504);
}

// Past one block's end into the header of the free block behind it: that block's list is left,
// not followed.
void writeIntoTheNextFreeBlock() {
    auto* first = static_cast<char*>(std::malloc(40));
    auto* second = static_cast<char*>(std::malloc(40));
    check(second == first + 64, "two blocks of one size side by side");
    std::free(second);
    freeManyOtherBlocks();
    scribble(first, 0, 64 + 16);
    allocateDistinctBlocks(40);
}

// The size asked for is what may be used, and a block grown in place may be filled to its new
// end.
void growInPlaceAndFill() {
    void* block = std::malloc(60);
    check(malloc_usable_size(block) == 60, "the usable size is the size asked for");
    auto* grown = static_cast<char*>(std::realloc(block, 100));
    check(grown == block, "grown in place");
    check(malloc_usable_size(grown) == 100, "the usable size grows with it");
    std::memset(grown, 'g', 100);
    std::free(grown);
}

const Damage DAMAGES[] = {
    {"FreedTwice", freeTwice, true},
    {"FreedTwiceAroundAnAllocation", freeTwiceAroundAnAllocation, true},
    {"LargeFreedTwice", freeLargeTwice, true},
    {"AlignedFreedTwice", freeAlignedTwice, true},
    {"InnerPointerFreed", freeInnerPointer, true},
    {"WrittenPastTheEndThenFreed", writePastTheEndThenFree, true},
    {"WrittenPastTheEndThenResized", writePastTheEndThenResize, true},
    {"WrittenBeforeTheStartThenFreed", writeBeforeTheStartThenFree, true},
    {"WrittenAfterFree", writeAfterFree, false},
    {"WrittenIntoTheNextFreeBlock", writeIntoTheNextFreeBlock, false},
    {"GrownInPlaceAndFilled", growInPlaceAndFill, false},
};

void damageSpareHeap(const Damage& row) {
    tolvanelib::abandonHeap();
    row.damage();
    std::exit(0);
}

class SpareHeapDamageTest : public testing::TestWithParam<Damage> {};

// As the C library's allocator does where it finds damage, without a fault of its own.
TEST_P(SpareHeapDamageTest, AbortsWhereItFindsDamageAndGoesOnOtherwise) {
    if (!tolvanelib::heapCanBeAbandoned()) {
        GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
    }
    const Damage& row = GetParam();
    if (row.aborts) {
        EXPECT_EXIT(damageSpareHeap(row), testing::KilledBySignal(SIGABRT), "");
    } else {
        EXPECT_EXIT(damageSpareHeap(row), testing::ExitedWithCode(0), "");
    }
}

std::string damageName(const testing::TestParamInfo<Damage>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Damages, SpareHeapDamageTest, testing::ValuesIn(DAMAGES), damageName);

// fork would wait for every lock of the heap that was given up.
void forkAfterTheHeapIsGivenUp() {
    tolvanelib::abandonHeap();
    pid_t child = fork();
    if (child == 0) {
        std::_Exit(0);
    }
    check(child == -1 && errno == ENOMEM, "fork fails with ENOMEM");
    std::exit(0);
}

TEST(SpareHeapTest, ForkFailsAtOnceOnceTheHeapIsGivenUp) {
    if (!tolvanelib::heapCanBeAbandoned()) {
        GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
    }
    EXPECT_EXIT(forkAfterTheHeapIsGivenUp(), testing::ExitedWithCode(0), "");
}

int neverWritten[2];
std::atomic<bool> lockHeld(false);

// Called by the C library with its main allocator lock held: it never returns.
ssize_t writeForever(void* /*cookie*/, const char* /*text*/, std::size_t size) {
    lockHeld = true;
    char byte;
    while (read(neverWritten[0], &byte, 1) != 0) {
    }
    return static_cast<ssize_t>(size);
}

// The allocator's statistics go to standard error with the lock of its main heap held, which a
// stream that never finishes a write keeps, as a thread stopped inside free would.
void holdAllocatorLock() {
    cookie_io_functions_t functions = {};
    functions.write = writeForever;
    FILE* stuck = fopencookie(nullptr, "w", functions);
    setvbuf(stuck, nullptr, _IONBF, 0);
    stderr = stuck;
    malloc_stats();
}

// Reads the system call a thread waits in, without the heap.
bool waitsForALock(pid_t thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(thread));
    char text[32] = {};
    int file = open(path, O_RDONLY);
    ssize_t count = file >= 0 ? read(file, text, sizeof text - 1) : -1;
    if (file >= 0) {
        close(file);
    }
    return count > 0 && std::atoi(text) == SYS_futex;
}

void allocateBehindAHeldLock() {
    tolvanelib::guardAllocatorOnThisThread();
    auto self = static_cast<pid_t>(syscall(SYS_gettid));
    check(pipe(neverWritten) == 0, "pipe");
    // Both threads are made first: making a thread allocates.
    std::thread breaker([self] {
        while (!lockHeld || !waitsForALock(self)) {
            std::this_thread::yield();
        }
        tolvanelib::abandonHeap();
    });
    std::thread holder(holdAllocatorLock);
    while (!lockHeld) {
        std::this_thread::yield();
    }
    // Too large for the per-thread cache: this waits for the held lock.
    auto* block = static_cast<char*>(std::malloc(50000));
    check(block != nullptr, "an allocation broken off");
    std::memset(block, 1, 50000);
    std::free(block);
    // The held stream would take the exit's flush with it.
    std::_Exit(0);
}

TEST(SpareHeapTest, AGuardedThreadWaitingForAHeldAllocatorLockGoesOn) {
    if (!tolvanelib::heapCanBeAbandoned()) {
        GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
    }
    EXPECT_EXIT(allocateBehindAHeldLock(), testing::ExitedWithCode(0), "");
}

// What a program may have set for the signal that breaks the guarded thread's calls off.
enum class Disposition { HANDLER, HANDLER_WITH_INFO, IGNORED, DEFAULT };

struct ProgramSignal {
    Disposition disposition;
    bool setBetweenCrashes; // else before the library guards its thread
};

void PrintTo(const ProgramSignal& program, std::ostream* out) {
    const char* names[] = {"a handler", "a handler with information", "ignored", "the default"};
    *out << names[static_cast<int>(program.disposition)]
         << (program.setBetweenCrashes ? ", set between two crashes" : ", set before the library");
}

volatile sig_atomic_t programHandlerRuns = 0;

void countRun(int /*signal*/) {
    programHandlerRuns = programHandlerRuns + 1;
}

void countRunWithInfo(int /*signal*/, siginfo_t* /*info*/, void* /*context*/) {
    programHandlerRuns = programHandlerRuns + 1;
}

int breakOffSignal() {
    return SIGRTMIN + 3;
}

void setDisposition(Disposition disposition) {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    if (disposition == Disposition::HANDLER) {
        action.sa_handler = countRun;
    } else if (disposition == Disposition::HANDLER_WITH_INFO) {
        action.sa_sigaction = countRunWithInfo;
        action.sa_flags = SA_SIGINFO;
    } else {
        action.sa_handler = disposition == Disposition::IGNORED ? SIG_IGN : SIG_DFL;
    }
    sigaction(breakOffSignal(), &action, nullptr);
}

// Each crash sends the guarded thread its break-off; then the program delivers the signal
// itself twice: raised on the thread, and queued to the process with a value of its own.
void crashTwiceThenSignal(ProgramSignal program) {
    if (!program.setBetweenCrashes) {
        setDisposition(program.disposition);
    }
    tolvanelib::guardAllocatorOnThisThread();
    tolvanelib::abandonHeap();
    if (program.setBetweenCrashes) {
        setDisposition(program.disposition);
    }
    tolvanelib::abandonHeap();
    std::fprintf(stderr, "heap given up twice\n");
    raise(breakOffSignal());
    sigval value = {};
    value.sival_int = 1;
    sigqueue(getpid(), breakOffSignal(), value);
    bool handled = program.disposition == Disposition::HANDLER ||
                   program.disposition == Disposition::HANDLER_WITH_INFO;
    check(programHandlerRuns == (handled ? 2 : 0), "the program's handler runs once a delivery");
    std::exit(0);
}

class SpareHeapSignalTest : public testing::TestWithParam<ProgramSignal> {};

TEST_P(SpareHeapSignalTest, TheProgramsOwnDeliveriesGoWhereItSetThem) {
    if (!tolvanelib::heapCanBeAbandoned()) {
        GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
    }
    const ProgramSignal& program = GetParam();
    if (program.disposition == Disposition::DEFAULT) {
        EXPECT_EXIT(crashTwiceThenSignal(program), testing::KilledBySignal(breakOffSignal()),
                    "heap given up twice");
    } else {
        EXPECT_EXIT(crashTwiceThenSignal(program), testing::ExitedWithCode(0),
                    "heap given up twice");
    }
}

std::string caseName(const testing::TestParamInfo<ProgramSignal>& info) {
    const char* names[] = {"Handler", "HandlerWithInfo", "Ignored", "Default"};
    return std::string(names[static_cast<int>(info.param.disposition)]) +
           (info.param.setBetweenCrashes ? "SetBetweenCrashes" : "SetBeforeTheLibrary");
}

INSTANTIATE_TEST_SUITE_P(Dispositions, SpareHeapSignalTest,
                         testing::Values(ProgramSignal{Disposition::HANDLER, false},
                                         ProgramSignal{Disposition::HANDLER, true},
                                         ProgramSignal{Disposition::HANDLER_WITH_INFO, false},
                                         ProgramSignal{Disposition::HANDLER_WITH_INFO, true},
                                         ProgramSignal{Disposition::IGNORED, false},
                                         ProgramSignal{Disposition::IGNORED, true},
                                         ProgramSignal{Disposition::DEFAULT, false},
                                         ProgramSignal{Disposition::DEFAULT, true}),
                         caseName);

} // namespace
