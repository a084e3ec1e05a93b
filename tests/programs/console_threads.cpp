// Threads that write std::cout and std::cerr at the same time, through the
// console, after the console gave the streams back, or across the end of the
// program (its first argument says which); the even threads write standard
// output, the odd ones standard error. The test reads what reached the real
// streams.
//
// Across the end, the program's main gives the streams back while the
// threads write, and then closes the console, which ends the program while
// they still write, as they do until it ends.
#include "console/console.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/consolewindow.h"
#include "graphics/qtgui.h"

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
// wherever they may be given back, a line is one write, flushed at once.
void writeLines(int thread, int lines, bool lineInOneWrite) {
    std::ostream& stream = thread % 2 == 0 ? std::cout : std::cerr;
    std::string name = (thread % 2 == 0 ? "out" : "err") + std::to_string(thread);
    ready++;
    while (ready < THREADS) {
        std::this_thread::yield();
    }
    for (int i = 0; i < lines; i++) {
        if (lineInOneWrite) {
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

} // namespace

int studentMain() {
    QtGui* gui = QtGui::instance();
    std::string mode = gui->getArgc() > 1 ? gui->getArgv()[1] : "";
    bool acrossTheEnd = mode == "across-the-end";
    if (mode == "handed-back") {
        shutdownConsole();
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back(writeLines, t, acrossTheEnd ? INT_MAX : LINES_PER_THREAD,
                             mode != "console");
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
