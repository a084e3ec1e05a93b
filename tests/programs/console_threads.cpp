// Threads that write std::cout and std::cerr at the same time, through the
// console, after the console gave the streams back, or across the end of the
// program (its first argument says which); the even threads write standard
// output, the odd ones standard error. The test reads what reached the real
// streams.
//
// Across the end, the program's main gives the streams back while the
// threads write, and then closes the console, which ends the program while
// they still write, as they do until it ends. After a crash, the same follows
// a thread of the program's stopped by a crash, and the threads write with the
// C library's own calls.
#include "console/console.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/consolewindow.h"
#include "crashingwrites.h"
#include "graphics/qtgui.h"
#include "system/exceptions.h"

namespace {

const int THREADS = 8;
const int LINES_PER_THREAD = 2000;
// Across the end: the streams go back once the threads wrote this many lines
// together, and the console closes once they wrote this many.
const int LINES_BEFORE_HAND_BACK = THREADS * 100;
const int LINES_BEFORE_CLOSE = THREADS * 200;

std::atomic<int> ready(0);
std::atomic<int> linesWritten(0);

// Through the console a line may take several writes. The streams given back
// are the standard library's own, which keep a single write whole, not a line:
// wherever they may be given back, a line is one write, flushed at once. The C
// library's streams keep each call whole, and the end's flush must not write
// their buffers beside them.
enum class Writes { IN_PARTS, IN_ONE_WRITE, BY_THE_C_LIBRARY };

void writeLines(int thread, int lines, Writes writes) {
    const bool output = thread % 2 == 0;
    std::ostream& stream = output ? std::cout : std::cerr;
    std::string name = (output ? "out" : "err") + std::to_string(thread);
    ready++;
    while (ready < THREADS) {
        std::this_thread::yield();
    }
    for (int i = 0; i < lines; i++) {
        if (writes == Writes::BY_THE_C_LIBRARY) {
            FILE* file = output ? stdout : stderr;
            std::fprintf(file, "%s %d\n", name.c_str(), i);
            std::fflush(file);
        } else if (writes == Writes::IN_ONE_WRITE) {
            stream << name + " " + std::to_string(i) + "\n" << std::flush;
        } else {
            stream << name << " " << i << std::endl;
        }
        linesWritten++;
    }
}

void waitForLines(int count) {
    while (linesWritten < count) {
        std::this_thread::yield();
    }
}

// Once a crash has stopped a thread, a standard stream's lock that is taken at the end may be
// held by it for good, or by a writer for a moment.
void crashOnAThread() {
    std::thread(writeThroughNull).detach();
    while (!exceptions::threadStoppedByCrash()) {
        std::this_thread::yield();
    }
}

} // namespace

int studentMain() {
    QtGui* gui = QtGui::instance();
    std::string mode = gui->getArgc() > 1 ? gui->getArgv()[1] : "";
    bool afterACrash = mode == "across-the-end-after-a-crash";
    bool acrossTheEnd = mode == "across-the-end" || afterACrash;
    if (afterACrash) {
        crashOnAThread();
    }
    if (mode == "handed-back") {
        shutdownConsole();
    }
    Writes writes = afterACrash         ? Writes::BY_THE_C_LIBRARY
                    : mode == "console" ? Writes::IN_PARTS
                                        : Writes::IN_ONE_WRITE;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back(writeLines, t, acrossTheEnd ? INT_MAX : LINES_PER_THREAD, writes);
    }
    if (acrossTheEnd) {
        waitForLines(LINES_BEFORE_HAND_BACK);
        shutdownConsole();
        waitForLines(LINES_BEFORE_CLOSE);
        getConsoleWindow()->close();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::exit(0);
}
