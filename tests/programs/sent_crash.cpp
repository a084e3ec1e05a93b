// A program whose three threads print numbered lines, each one whole and flushed at once, while
// another thread sends the first of them a crash signal, as its argument names:
//   sent_crash printf: printf and fflush, and SIGSEGV;
//   sent_crash abort: the same with SIGABRT;
//   sent_crash returns: the first printer returns right after the fflush in which it got SIGSEGV;
//   sent_crash canvas: each moves the one ball of a window before each line;
//   sent_crash cout: std::cout, each line in one write and flushed, through the console where
//     there is one;
//   sent_crash allocates: the first allocates and frees blocks of many sizes instead of printing,
//     so that the signal strikes inside the allocator too;
//   sent_crash loader: the first looks symbols up that no object has instead of printing, so that
//     the signal strikes while it holds the dynamic loader's lock.
// The other two print their LINES lines to the end, and once the test has read the report the
// program looks a symbol up, which waits for the loader's lock, forks a child that ends at once,
// prints "forked" if it could (the heap was not given up for a stop inside the allocator), then
// "done", and ends with status 0: a printer left asleep on a lock that nobody holds keeps it from
// ending. Built twice: sent_crash_console includes the
// console header and so runs with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <iostream>
#include <pthread.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "graphics/gshapes.h"
#include "graphics/gwindow.h"
#include "guiactions.h"
#include "programarguments.h"

namespace {

const int PRINTERS = 3;
const int LINES = 4000;
// The crash signal goes out once the second printer has printed this many lines, or more.
const int EARLIEST_LINE = 100;
const int LATEST_LINE = 3000;

std::string mode;
GOval* ball = nullptr;
std::atomic<int> linesPrinted[PRINTERS];
std::atomic<bool> targetToReturn{false};

void printLine(int printer, int line) {
    if (ball) {
        ball->move(ball->getX() > 250 ? -240 : 1, 0);
    }
    if (mode == "cout") {
        std::cout << "printer " + std::to_string(printer) + " " + std::to_string(line) + "\n"
                  << std::flush;
    } else {
        std::printf("printer %d %d\n", printer, line);
        std::fflush(stdout);
    }
    linesPrinted[printer]++;
}

[[noreturn]] void allocate() {
    std::vector<std::string*> blocks;
    for (int round = 0;; round++) {
        blocks.push_back(new std::string(static_cast<std::size_t>(16 << (round % 12)), 'x'));
        if (blocks.size() > 64) {
            for (std::string* block : blocks) {
                delete block;
            }
            blocks.clear();
        }
    }
}

// Each lookup holds the loader's lock while it searches every loaded object.
[[noreturn]] void lookUpSymbols() {
    for (;;) {
        static_cast<void>(dlsym(RTLD_DEFAULT, "tolvaneNoSuchSymbol"));
    }
}

// The target prints until it is stopped, or until it is told to return.
void print(int printer) {
    if (printer == 0 && mode == "allocates") {
        allocate();
    }
    if (printer == 0 && mode == "loader") {
        lookUpSymbols();
    }
    for (int line = 0; printer == 0 ? !targetToReturn : line < LINES; line++) {
        printLine(printer, line);
    }
}

// A child that ends at once: fork fails once the heap is given up.
void forkOnce() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    const bool forked = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
    std::printf(forked ? "forked\n" : "fork failed\n");
}

int signalToSend() {
    return mode == "abort" ? SIGABRT : SIGSEGV;
}

} // namespace

int studentMain() {
    mode = argument(1);
    if (mode == "canvas") {
        auto* window = new GWindow(300, 200);
        ball = new GOval(10, 10, 40, 40);
        window->add(ball);
    }
    std::mt19937 random(std::random_device{}());
    const int sendAt = std::uniform_int_distribution<int>(EARLIEST_LINE, LATEST_LINE)(random);
    std::thread printers[PRINTERS];
    for (int k = 0; k < PRINTERS; k++) {
        printers[k] = std::thread(print, k);
    }
    while (linesPrinted[1] < sendAt) {
        std::this_thread::yield();
    }
    pthread_kill(printers[0].native_handle(), signalToSend());
    targetToReturn = mode == "returns";
    // A stopped thread is never joined.
    printers[0].detach();
    printers[1].join();
    printers[2].join();
    waitForInputLine();
    static_cast<void>(dlsym(RTLD_DEFAULT, "printf"));
    forkOnce();
    std::printf("done\n");
    std::fflush(stdout);
    std::exit(0);
}
