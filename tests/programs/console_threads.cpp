// Threads that write std::cout and std::cerr at the same time, through the
// console, or after the console gave the streams back (its first argument
// says which); the even threads write standard output, the odd ones standard
// error. The test reads what reached the real streams.
#include "console/console.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/qtgui.h"

namespace {

const int THREADS = 8;
const int LINES_PER_THREAD = 2000;

// Through the console a line may take several writes. The streams given back
// are the standard library's own, which keep a single write whole, not a line.
void writeLines(int thread, bool lineInOneWrite, std::atomic<int>& ready) {
    std::ostream& stream = thread % 2 == 0 ? std::cout : std::cerr;
    std::string name = (thread % 2 == 0 ? "out" : "err") + std::to_string(thread);
    ready++;
    while (ready < THREADS) {
        std::this_thread::yield();
    }
    for (int i = 0; i < LINES_PER_THREAD; i++) {
        if (lineInOneWrite) {
            stream << name + " " + std::to_string(i) + "\n";
        } else {
            stream << name << " " << i << std::endl;
        }
    }
}

} // namespace

int studentMain() {
    QtGui* gui = QtGui::instance();
    bool handedBack = gui->getArgc() > 1 && std::string(gui->getArgv()[1]) == "handed-back";
    if (handedBack) {
        shutdownConsole();
    }
    std::atomic<int> ready(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back(writeLines, t, handedBack, std::ref(ready));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::exit(0);
}
