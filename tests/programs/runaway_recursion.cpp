// Infinite recursion in the shapes beginners write, chosen by its arguments:
//   runaway_recursion strings | vector | print <frame bytes> | ticks printf|cout
// "strings" and "vector" pass a heap-held value down every level, so the stack
// runs out inside the allocator; "print" writes a line at every level, so it
// runs out inside the output's hand-over. Once runaway_recursion_test has read
// the crash report, a line on standard input makes the GUI thread say what the
// console shows and end the program. "ticks" prints each level with printf or
// std::cout, so the stack runs out holding the standard output's lock, while a
// timer listener prints all along; after the report it prints thirty more
// ticks and exits with status 0. Built twice: runaway_recursion_console
// includes the console header and so runs with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"

#include <QTextEdit>

#include "console/consolewindow.h"
#endif

#include <QAction>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

#include "collections/vector.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "guiactions.h"
#include "programarguments.h"

namespace {

// Straight to the process's standard output: the crashed thread may hold stdout's lock.
void writeOut(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

#ifdef WITH_CONSOLE
const char* const REPORT_START = "*** TOLVANE C++ LIBRARY";

QAction* consoleQuitAction() {
    for (QAction* action : getConsoleWindow()->getWidget()->findChildren<QAction*>()) {
        if (action->text() == "&Quit") {
            return action;
        }
    }
    return nullptr;
}

bool consoleTerminated() {
    return getConsoleWindowTitle().find("[Terminated]") != std::string::npos;
}

// The title, and the console's text from the report's first line on.
void showConsoleAndQuit() {
    std::string shown =
        getConsoleWindow()->getWidget()->findChild<QTextEdit*>()->toPlainText().toStdString();
    std::size_t report = shown.rfind(REPORT_START);
    writeOut("title: " + getConsoleWindowTitle() + "\nconsole:\n" +
             (report == std::string::npos ? "(no report)\n" : shown.substr(report)));
    consoleQuitAction()->trigger();
}
#endif

const int TICKS_AFTER_REPORT = 30;

// Both set and read on the GUI thread.
bool reportRead = false;

void endOnInputLine() {
    onInputLine([] {
#ifdef WITH_CONSOLE
        whenOnGui(consoleTerminated, showConsoleAndQuit);
#else
        writeOut("still answering\n");
        QCoreApplication::exit(0);
#endif
    });
}

// Prints on the GUI thread every few milliseconds, through the standard output
// that the overflowing thread keeps busy.
void tickAlong() {
    onInputLine([] { reportRead = true; });
    auto* window = new GWindow(200, 100);
    window->setTimerListener(10, [] {
        static int ticksAfterReport = 0;
        if (!reportRead) {
            std::cout << "tick" << std::endl;
            return;
        }
        std::cout << "tick after report " << ++ticksAfterReport << std::endl;
        if (ticksAfterReport == TICKS_AFTER_REPORT) {
            exit(0);
        }
    });
}

// Each level's result is used after the call, so no compiler turns these into
// loops; the base cases never hold.
int rotate(std::string s) {
    if (s.empty()) {
        return 0;
    }
    std::string t = s.substr(1) + s[0];
    return rotate(t) + 1;
}

int total(Vector<int> values) {
    if (values.isEmpty()) {
        return 0;
    }
    return total(values) + values[0];
}

template <int FRAME>
int printEachLevel(int n) {
    volatile char local[FRAME];
    local[0] = static_cast<char>(n);
    if (n < 0) {
        return 0;
    }
    std::cout << "level " << n << std::endl;
    return printEachLevel<FRAME>(n + 1) + local[0];
}

int printfEachLevel(int n) {
    volatile char local[32];
    local[0] = static_cast<char>(n);
    if (n < 0) {
        return 0;
    }
    // printf takes the lock itself, but only after the prologue that may overflow; taken here,
    // the overflow parks the thread holding it wherever in printf it lands.
    flockfile(stdout);
    std::printf("level %d\n", n);
    funlockfile(stdout);
    return printfEachLevel(n + 1) + local[0];
}

// Frame sizes at which, on a stack of 1 MiB, the overflow stopped an earlier library at
// different points of the hand-over, each of which froze it: in the wait for the GUI thread (64,
// 96, 136), copying the echo (184), writing it (200, 272), flushing it (232) and allocating a
// queue entry (296).
const std::map<int, int (*)(int)> PRINT_WITH_FRAME = {
    {64, printEachLevel<64>},   {96, printEachLevel<96>},   {136, printEachLevel<136>},
    {184, printEachLevel<184>}, {200, printEachLevel<200>}, {232, printEachLevel<232>},
    {272, printEachLevel<272>}, {296, printEachLevel<296>}};

int printWithFrame(int frame) {
    auto found = PRINT_WITH_FRAME.find(frame);
    return found == PRINT_WITH_FRAME.end() ? -1 : found->second(0);
}

} // namespace

int studentMain() {
    std::string shape = argument(1);
    if (shape == "ticks") {
        tickAlong();
        return argument(2) == "printf" ? printfEachLevel(0) : printEachLevel<32>(0);
    }
    endOnInputLine();
    if (shape == "strings") {
        return rotate("the quick brown fox jumps over the lazy dog");
    }
    if (shape == "vector") {
        return total(Vector<int>(20, 1));
    }
    if (shape == "print") {
        return printWithFrame(std::stoi(argument(2)));
    }
    return -1;
}
