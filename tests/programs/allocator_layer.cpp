// A program that uses what the library's allocator layer must leave to it, or damages the heap
// again after a crash gave it up, in the way its argument names:
//   allocator_layer <use>
// (the uses are listed in studentMain; allocator_layer_test runs them all). The program handles
// SIGRTMIN+3, the signal the layer breaks the GUI thread's allocator calls off by, from before
// the library starts. After each double free on a thread of the program's own it waits for a
// line on standard input, which the test sends once it has read that crash's report.
// Built twice: allocator_layer_console includes the console header and so runs with the
// graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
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
    }
    std::exit(0);
}
