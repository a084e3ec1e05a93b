// A beginner's program that crashes in the shape its argument names:
//   crash_reports <shape> [<text the console shows before the report>]
// (the shapes are listed in studentMain; crash_reports_test runs them all).
// Most shapes print "start", then part of a line, then crash; others crash on
// several threads at once, or inside the allocator. A program that lives on
// after its crashes waits for a line on standard input. Built twice:
// crash_reports_console includes the console header and so runs with the
// graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"

#include <QColor>
#include <QTextCursor>
#include <QTextEdit>

#include "console/consolewindow.h"
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "crashingwrites.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "guiactions.h"
#include "programarguments.h"

namespace {

const int CRASHING_THREADS = 4;
const int MANY_CRASHES = 70;

struct Node {
    int value;
    Node* next;
};

#ifdef WITH_CONSOLE
const QString REPORT_START = "*** TOLVANE C++ LIBRARY";
const QString REPORT_END = "*** run your program again under the debugger.";

QTextEdit* consoleEdit() {
    return getConsoleWindow()->getWidget()->findChild<QTextEdit*>();
}

bool consoleShowsReport() {
    bool studentThreadCrashed = argument(1) != "helper";
    return consoleEdit()->toPlainText().contains(REPORT_END) &&
           (!studentThreadCrashed ||
            getConsoleWindowTitle().find("[Terminated]") != std::string::npos);
}

QColor colorAt(int position) {
    QTextCursor cursor(consoleEdit()->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

// The console must show the text the test gave, then the report, with the
// unfinished line in its stream's colour: "start"'s for standard output, the
// report's for standard error. Gives what it shows otherwise.
std::string consoleFault() {
    QString shown = consoleEdit()->toPlainText();
    int report = shown.indexOf(REPORT_START);
    QString expected = QString::fromStdString(argument(2));
    if (shown.left(report) != expected + "\n") {
        return "the console shows before the report: \"" + shown.left(report).toStdString() +
               "\"\n";
    }
    int unfinished = expected.lastIndexOf('\n') + 1;
    if (unfinished == expected.size()) {
        return "";
    }
    QColor expectedColor = colorAt(argument(1) == "cerr" ? report : 0);
    if (colorAt(unfinished) != expectedColor) {
        return "the console shows \"" + expected.mid(unfinished).toStdString() + "\" in " +
               colorAt(unfinished).name().toStdString() + ", not in " +
               expectedColor.name().toStdString() + "\n";
    }
    return "";
}
#endif

// Once the test has read the report, it sends a line; with the console, the
// console is checked first, and a fault is told on standard error. _exit
// leaves stdout's buffer as the crash left it: a normal exit would bring lost
// text out late, after the report.
void endAfterReport() {
    onInputLine([] {
#ifdef WITH_CONSOLE
        whenOnGui(consoleShowsReport, [] {
            std::string fault = consoleFault();
            if (!fault.empty()) {
                [[maybe_unused]] ssize_t told = write(STDERR_FILENO, fault.data(), fault.size());
                _exit(3);
            }
            _exit(0);
        });
#else
        _exit(0);
#endif
    });
}

// Later crashes leave the program running: a listener still prints and ends it.
void exitAfterReports() {
    onInputLine([] {
        std::cout << "still running" << std::endl;
        exit(0);
    });
}

[[noreturn]] void waitForTheEnd() {
    while (true) {
        pause(5);
    }
}

UNCHECKED void printFirstValue() {
    Node* volatile list = nullptr;
    std::cout << "first is " << list->next->value << std::endl;
}

UNCHECKED void printQuotient() {
    volatile int dividend = 100;
    volatile int divisor = 0;
    std::cout << "100 / 0 is " << dividend / divisor << std::endl;
}

// Two calls: the arguments of one are all read before it prints anything.
UNCHECKED void printfValue() {
    Node* volatile list = nullptr;
    std::printf("value: ");
    std::printf("%d\n", list->value);
}

void checkAndAbort() {
    std::cout << "checking... ";
    std::abort();
}

UNCHECKED void warnAboutValue() {
    Node* volatile list = nullptr;
    std::cerr << "warning: " << list->value << std::endl;
}

// Whole lines with '\n' stay in stdout's buffer when it is a pipe or a file.
UNCHECKED void printRows() {
    Node* volatile list = nullptr;
    for (int row = 0; row < 3; row++) {
        std::cout << "row " << row << " is " << row * row << '\n';
    }
    std::cout << "row 3 is " << list->value << std::endl;
}

// The program's own threads, each crashing as soon as all of them are ready.
void crashThreadsAtOnce() {
    static std::atomic<int> ready(0);
    for (int k = 0; k < CRASHING_THREADS; k++) {
        std::thread([] {
            ready++;
            while (ready < CRASHING_THREADS) {
            }
            writeThroughNull();
        }).detach();
    }
}

// A program thread crashes; the program's main thread crashes half a second later.
void crashTwice() {
    std::thread(writeThroughNull).detach();
    pause(500);
    writeThroughNull();
}

// A write after free into the allocator's cache of 504-byte blocks, as a
// beginner wrote it. The thread's next allocation of that size but one
// crashes: on the code before the GUI thread's queue was mended, with the
// console, the hand-over of a line to the GUI thread, with the queue's lock
// held. Where the lines allocate no such block, the two allocations after them
// crash. Once the test has read the report, a listener ends the program: the
// GUI thread goes on.
void damageCacheAndPrint() {
    new GWindow(200, 100);
    onInputLine([] { std::exit(0); });
    char* volatile a = static_cast<char*>(malloc(504));
    char* volatile b = static_cast<char*>(malloc(504));
    char* volatile c = static_cast<char*>(malloc(504));
    free(a);
    free(b);
    free(c);
    // Written through volatile, as an optimiser drops a plain memset of freed memory.
    volatile char* freed = c;
    for (int k = 0; k < 8; k++) {
        freed[k] = 'A';
    }
    for (int i = 0; i < 300; i++) {
        std::cout << "line " << i << std::endl;
    }
    void* volatile first = malloc(504);
    void* volatile second = malloc(504);
    static_cast<void>(first);
    static_cast<void>(second);
}

// What the GUI thread prints, then an exception that escapes it.
void printAndThrow() {
    std::printf("printf line\n");
    std::cout << "partial ";
    throw std::runtime_error("listener failed");
}

// Once its first tick comes, the timer's listener prints and throws.
void throwFromListener() {
    auto* window = new GWindow(200, 100);
    window->setTimerListener(1, printAndThrow);
}

// A prompt waits on the program's thread, unfinished, when a function on the GUI thread crashes.
void promptThenCrashOnGui() {
    std::cout << "Enter a number: ";
    GThread::runOnQtGuiThreadAsync(writeThroughNull);
}

// More crashes than the GUI thread takes at once, one after the other, each after part of a line.
void crashManyThreads() {
    for (int k = 0; k < MANY_CRASHES; k++) {
        std::thread([k] {
            std::cout << "C" << k << " partial ";
            writeThroughNull();
        }).detach();
        waitForInputLine();
    }
    std::cout << "still running" << std::endl;
    std::exit(0);
}

// With the console's echo off, only the report of an exception that escapes the program's
// function reaches standard error, after the line printf left in stdout's buffer.
void throwWithoutEcho() {
#ifdef WITH_CONSOLE
    setConsoleEcho(false);
#endif
    std::printf("printf line\n");
    throw std::runtime_error("main failed");
}

// How each shape crashes once it has printed "start".
const std::map<std::string, void (*)()> CRASHES = {
    {"cout", printFirstValue},
    {"divide", printQuotient},
    {"printf", printfValue},
    {"abort", checkAndAbort},
    {"cerr", warnAboutValue},
    {"rows", printRows},
    {"helper", [] { GThread::runInNewThreadAsync(printFirstValue, "Helper"); }},
    {"gui", [] { GThread::runOnQtGuiThreadAsync(printFirstValue); }},
    {"gui-throw", [] { GThread::runOnQtGuiThreadAsync(printAndThrow); }},
    {"listener-throw", throwFromListener},
    {"gui-prompt", promptThenCrashOnGui},
    {"many", crashManyThreads},
    {"echo-off", throwWithoutEcho},
    {"threads", crashThreadsAtOnce},
    {"twice", crashTwice},
};

} // namespace

int studentMain() {
    std::string shape = argument(1);
    if (shape == "cache") {
        damageCacheAndPrint();
        return 0;
    }
    // A crash on the GUI thread ends the process; "many" ends itself.
    const std::set<std::string> endingThemselves = {"gui", "gui-throw", "listener-throw",
                                                    "gui-prompt", "many"};
    if (shape == "threads" || shape == "twice") {
        exitAfterReports();
    } else if (endingThemselves.count(shape) == 0) {
        endAfterReport();
    }
    std::cout << "start" << std::endl;
    CRASHES.at(shape)();
    waitForTheEnd();
}
