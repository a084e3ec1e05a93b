// A program that uses what the library's allocator layer must leave to it, or damages the heap
// again after a crash gave it up, in the way its argument names:
//   allocator_layer <use>
// (the uses are listed in studentMain; allocator_layer_test runs them all). The program handles
// SIGRTMIN+3, the signal the layer breaks the GUI thread's allocator calls off by, from before
// the library starts. After each double free on a thread of the program's own it waits for a
// line on standard input, which the test sends once it has read that crash's report; the threads
// that damage the heap in twelve ways go on at their own pace, and the program ends once the test
// has read every report and closed standard input.
// Built twice: allocator_layer_console includes the console header and so runs with the
// graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "programarguments.h"

namespace {

const std::size_t BLOCK_SIZE = 3000;

// The uses that free twice on that many threads in turn: double-frees-2 and so on.
const std::string DOUBLE_FREES = "double-frees-";

// Lock-free, and so safe in a handler that runs on several threads at once.
std::atomic<int> handlerRuns{0};

void countRun(int /*signal*/) {
    handlerRuns++;
}

// As a program's static objects do, before the library starts.
[[maybe_unused]] const bool handlerInstalled = [] {
    std::signal(SIGRTMIN + 3, countRun);
    return true;
}();

// Keeps each allocation from being optimised away.
const char* volatile lastAllocated = nullptr;

// A thread sends the signal to the process all the time while the GUI thread allocates.
void allocateUnderOwnSignals() {
    std::thread([] {
        for (;;) {
            kill(getpid(), SIGRTMIN + 3);
            usleep(20);
        }
    }).detach();
    GThread::runOnQtGuiThread([] {
        for (int i = 0; i < 2000000; i++) {
            std::string text(static_cast<std::size_t>(100 + i % 3000), 'x');
            lastAllocated = text.data();
        }
    });
    std::cout << "done, handler ran " << handlerRuns << " times" << std::endl;
}

// The C library finds the double free inside free, holding its allocator's lock, and the heap
// is given up.
void freeTwiceOnAThread() {
    std::thread([] {
        int* volatile numbers = new int[500];
        delete[] numbers;
        delete[] numbers;
    }).detach();
    char line[16];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) {
        std::exit(2);
    }
}

// A beginner's destructor that frees its array twice, once a test case, each on a thread of its
// own: the first double free gives the C library's heap up, the later ones damage the spare one.
void freeTwiceOnThreads(int count) {
    for (int k = 0; k < count; k++) {
        freeTwiceOnAThread();
    }
}

void printLines() {
    for (int i = 0; i < 100; i++) {
        std::cout << "line " << i << std::endl;
    }
}

// After the heap was given up, another thread writes into a freed block and allocates two more
// of its size, the first of which is that block.
void writeAfterFreeOnAThread() {
    std::thread([] {
        char* volatile a = static_cast<char*>(std::malloc(504));
        char* volatile b = static_cast<char*>(std::malloc(504));
        std::free(a);
        std::free(b);
        // Written through volatile, as an optimiser drops a plain write to freed memory.
        volatile char* freed = b;
        for (int k = 0; k < 8; k++) {
            freed[k] = 'A';
        }
        lastAllocated = static_cast<char*>(std::malloc(504));
        lastAllocated = static_cast<char*>(std::malloc(504));
    }).join();
}

std::atomic<int> ticks{0};

// A listener on the GUI thread allocates and prints all the time: a line on standard error (one
// write a line) every few milliseconds, from before the first double free on.
void tickOnGuiThread() {
    auto* window = new GWindow(200, 100);
    window->setTimerListener(5, [] {
        std::cerr << "tick " + std::to_string(++ticks) + " of the GUI thread's timer\n"
                  << std::flush;
    });
    while (ticks == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A block of either heap answers.
void showUsableSizes() {
    void* before = std::malloc(BLOCK_SIZE);
    freeTwiceOnAThread();
    void* after = std::malloc(BLOCK_SIZE);
    void* alignedAfter = aligned_alloc(256, BLOCK_SIZE);
    bool fit = malloc_usable_size(before) >= BLOCK_SIZE &&
               malloc_usable_size(after) >= BLOCK_SIZE &&
               malloc_usable_size(alignedAfter) >= BLOCK_SIZE;
    std::cout << (fit ? "usable sizes fit" : "usable sizes too small") << std::endl;
}

// No child, for want of memory, or a child that ends.
void forkAfterHeapCrash() {
    freeTwiceOnAThread();
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = -1;
    bool answered = child > 0 ? waitpid(child, &status, 0) == child && status == 0
                              : errno == ENOMEM || errno == EAGAIN;
    std::cout << (answered ? "fork answered" : "fork failed: " + std::string(std::strerror(errno)))
              << std::endl;
}

// Written through volatile, and out of the compiler's sight: it drops writes out of a block's
// bounds or after its free, and refuses them where it sees them.
__attribute__((noinline)) void scribble(void* block, std::size_t from, std::size_t count) {
    volatile char* bytes = static_cast<volatile char*>(block) + from;
    for (std::size_t k = 0; k < count; k++) {
        bytes[k] = 'A';
    }
}

// Small enough for the C library's cache of the thread's freed blocks, which finds a second free
// of one at once, whatever state its heap is in.
void freeSmallBlockTwice() {
    void* volatile block = std::malloc(100);
    std::free(block);
    std::free(block);
}

// `count` bytes right past the block's end, then its free.
void freeWrittenPastItsEnd(std::size_t size, std::size_t count) {
    void* block = std::malloc(size);
    scribble(block, size, count);
    std::free(block);
}

void freeInnerPointer() {
    auto* block = static_cast<char*>(std::malloc(100));
    char* volatile inner = block + 16;
    std::free(inner);
}

void reallocateFreed() {
    void* volatile block = std::malloc(100);
    std::free(block);
    lastAllocated = static_cast<char*>(std::realloc(block, 200));
}

void useAfterFree() {
    void* volatile block = std::malloc(100);
    std::free(block);
    scribble(block, 0, 100);
}

void freeLargeTwice() {
    void* volatile block = std::malloc(200 << 10);
    std::free(block);
    std::free(block);
}

void reallocateWrittenPastItsEnd() {
    void* block = std::malloc(100);
    scribble(block, 100, 1);
    lastAllocated = static_cast<char*>(std::realloc(block, 5000));
}

// A block of the C library's heap, allocated before any damage.
void* volatile blockBeforeTheDamage = nullptr;

void freeBlockBeforeTheDamage() {
    std::free(blockBeforeTheDamage);
}

// In the order the threads damage the heap: the first strikes the C library's heap, the later
// ones the spare one.
void (*const TWELVE_DAMAGES[])() = {
    freeSmallBlockTwice,
    [] { freeWrittenPastItsEnd(100, 1); },
    freeInnerPointer,
    reallocateFreed,
    useAfterFree,
    freeLargeTwice,
    reallocateWrittenPastItsEnd,
    freeBlockBeforeTheDamage,
    freeSmallBlockTwice,
    [] { freeWrittenPastItsEnd(40, 1); },
    [] { freeWrittenPastItsEnd(37, 1); },
    [] { freeWrittenPastItsEnd(1000, 8); },
};

// Allocates and frees blocks of many sizes and prints a line, every 20 ms, for good; each line
// goes out in one write.
void allocateAndPrintForGood(int thread) {
    std::thread([thread] {
        char* blocks[200];
        for (int round = 0;; round++) {
            for (std::size_t k = 0; k < std::size(blocks); k++) {
                std::size_t size = 16 + (k * 997 + static_cast<std::size_t>(round) * 131) % 4985;
                blocks[k] = static_cast<char*>(std::malloc(size));
                blocks[k][size - 1] = 'x';
            }
            for (char* block : blocks) {
                std::free(block);
            }
            std::cout << "allocating" + std::to_string(thread) + " " + std::to_string(round) + "\n"
                      << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
}

std::atomic<int> startLines{0};

// The thread's line is out before the next thread starts.
void damageOnAThread(int number, void (*damage)()) {
    std::thread([number, damage] {
        std::printf("D%d start\n", number);
        std::fflush(stdout);
        startLines++;
        damage();
    }).detach();
    while (startLines < number) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Twelve threads, started 400 ms apart, damage the heap in twelve ways while three others allocate
// and print. The test closes standard input once it has read the report of every damage that is
// found.
void damageTwelveTimes() {
    blockBeforeTheDamage = std::malloc(BLOCK_SIZE);
    for (int thread = 1; thread <= 3; thread++) {
        allocateAndPrintForGood(thread);
    }
    int number = 0;
    for (auto damage : TWELVE_DAMAGES) {
        damageOnAThread(++number, damage);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    char input[64];
    while (read(STDIN_FILENO, input, sizeof input) > 0) {
    }
}

} // namespace

int studentMain() {
    std::string use = argument(1);
    if (use == "own-signal") {
        allocateUnderOwnSignals();
    } else if (use == "own-signal-after-heap-crash") {
        freeTwiceOnAThread();
        allocateUnderOwnSignals();
    } else if (use == "default-signal") {
        std::signal(SIGRTMIN + 3, SIG_DFL);
        freeTwiceOnAThread();
        std::cout << "went on" << std::endl;
    } else if (use == "usable-size") {
        showUsableSizes();
    } else if (use == "fork") {
        forkAfterHeapCrash();
    } else if (use.rfind(DOUBLE_FREES, 0) == 0) {
        freeTwiceOnThreads(std::stoi(use.substr(DOUBLE_FREES.size())));
        printLines();
    } else if (use == "write-after-free") {
        freeTwiceOnAThread();
        writeAfterFreeOnAThread();
        printLines();
    } else if (use == "gui-allocating") {
        tickOnGuiThread();
        freeTwiceOnThreads(3);
        printLines();
    } else if (use == "twelve-damages") {
        damageTwelveTimes();
    }
    std::exit(0);
}
