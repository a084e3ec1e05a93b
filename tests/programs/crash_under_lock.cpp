// A program whose thread crashes inside an allocation made under one of the library's locks that
// the GUI thread waits for, as a heap the program damaged makes the C library crash there:
//   crash_under_lock <canvas|repaints|console-output|transcript|listeners>
// The crash strikes on a thread of the program's own. The GUI thread must go on: once the console
// shows the report, the window's timer listener moves the ball, prints a few lines through the
// console, reads its transcript and ends the program.
#include "console/console.h"

#include <QPointer>
#include <QRect>
#include <QTextEdit>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "console/consolewindow.h"
#include "graphics/grepaintscheduler.h"
#include "graphics/gshapes.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "programarguments.h"
#include "system/spareheap.h"

namespace {

const int TICKS_AFTER_CRASH = 5;

bool consoleShowsCrash() {
    QTextEdit* text = getConsoleWindow()->getWidget()->findChild<QTextEdit*>();
    return text->toPlainText().contains("*** TOLVANE C++ LIBRARY");
}

// On the GUI thread, every few milliseconds: the ball moves all the time, which takes the canvas
// lock and marks the window for its next paint.
void tick(GOval* ball) {
    static int ticksAfterCrash = 0;
    ball->move(ball->getX() > 250 ? -240 : 3, 0);
    if (!consoleShowsCrash()) {
        return;
    }
    ticksAfterCrash++;
    std::cout << "tick after crash " << ticksAfterCrash << std::endl;
    if (ticksAfterCrash == TICKS_AFTER_CRASH) {
        bool transcriptKept =
            getConsoleWindow()->getAllOutput().find("tick after crash 1\n") != std::string::npos;
        std::exit(transcriptKept ? 0 : 3);
    }
}

// A thread's first line registers its output with the console's stream, under its lock.
void crashUnderLock(const std::string& lock, GWindow* window) {
    tolvanelib::crashInsideNextLockedAllocation();
    if (lock == "console-output") {
        std::cout << "from another thread" << std::endl;
    } else if (lock == "canvas") {
        window->add(new GRect(20, 20, 10, 10));
    } else if (lock == "repaints") {
        static int owner = 0;
        tolvanelib::RepaintScheduler::instance().markDirty(&owner, QPointer<QWidget>(), QRect());
    } else if (lock == "transcript") {
        std::string everything = getConsoleWindow()->getAllOutput();
    } else if (lock == "listeners") {
        window->setWindowListener([](GEvent) {});
    }
}

} // namespace

int studentMain() {
    std::string lock = argument(1);
    auto* window = new GWindow(300, 200);
    auto* ball = new GOval(10, 10, 40, 40);
    ball->setFilled(true);
    window->add(ball);
    window->setTimerListener(5, [ball] { tick(ball); });
    std::cout << "before the crash" << std::endl;
    // On a thread of the program's own, so that the console keeps the streams: the listener's
    // lines go through it. The join never returns: the thread stops at its crash.
    std::thread([lock, window] { crashUnderLock(lock, window); }).join();
    return 0;
}
