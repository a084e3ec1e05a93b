// A program whose threads, each busy with the work its argument names, are stopped one after
// another by a crash signal that the program's thread sends, wherever they are:
//   killed_threads <printf|cout|canvas>
// After each report the test sends a line, and the next thread starts. Once every thread is
// stopped, the GUI thread and the program's thread still print and move the ball, and the program
// ends with status 0. Built twice: killed_threads_console includes the console header and so
// runs with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

#include "graphics/gshapes.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "guiactions.h"
#include "programarguments.h"

namespace {

const int ROUNDS = 12;

// A little work between the lines keeps the output small.
void spin() {
    for (volatile int k = 0; k < 2000; k++) {
    }
}

[[noreturn]] void work(const std::string& kind, GOval* ball, int round) {
    for (int line = 0;; line++) {
        if (kind == "printf") {
            std::printf("thread %d line %d\n", round, line);
        } else if (kind == "cout") {
            std::cout << "thread " << round << " line " << line << std::endl;
        } else {
            ball->move(ball->getX() > 250 ? -240 : 1, 0);
        }
        spin();
    }
}

} // namespace

int studentMain() {
    std::string kind = argument(1);
    auto* window = new GWindow(300, 200);
    auto* ball = new GOval(10, 10, 40, 40);
    window->add(ball);
    std::cout << "start" << std::endl;
    for (int round = 0; round < ROUNDS; round++) {
        std::thread worker(work, kind, ball, round);
        pthread_t handle = worker.native_handle();
        worker.detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + round * 7 % 13));
        pthread_kill(handle, SIGSEGV);
        waitForInputLine();
    }
    GThread::runOnQtGuiThread([ball] {
        ball->move(5, 0);
        std::cout << "GUI thread still running" << std::endl;
    });
    ball->move(5, 0);
    std::printf("program still running\n");
    std::exit(0);
}
