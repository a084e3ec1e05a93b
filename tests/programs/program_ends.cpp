// A beginner's program that ends in the way its arguments name:
//   program_ends <path> <window|nowindow> <buffered|flushed>
// (the paths are listed in studentMain; program_ends_test runs them all).
// It prints a few lines and then "Goodbye", left in cout's buffer or flushed,
// before it takes the path. With "window" a window is open whose canvas the
// GUI thread repaints all the time. Built twice: program_ends_console
// includes the console header and so runs with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"

#include <QTest>
#include <QTextEdit>

#include "console/consolewindow.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "graphics/gdiffgui.h"
#include "graphics/goptionpane.h"
#include "graphics/gshapes.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "guiactions.h"
#include "programarguments.h"
#include "system/error.h"

namespace {

const int PRINTED_LINES = 20;

std::atomic<bool> goodbyeSaid(false);
GWindow* window = nullptr;

#ifdef WITH_CONSOLE
QAction* consoleQuitAction() {
    for (QAction* action : getConsoleWindow()->getWidget()->findChildren<QAction*>()) {
        if (action->text() == "&Quit") {
            return action;
        }
    }
    return nullptr;
}

QTextEdit* consoleEdit() {
    return getConsoleWindow()->getWidget()->findChild<QTextEdit*>();
}

void typeEndOfInput() {
    QTest::keyClick(consoleEdit(), Qt::Key_D, Qt::ControlModifier);
}

// Error output written on the GUI thread while the console appends output.
void printInsideNextAppend() {
    GThread::runOnQtGuiThread([] {
        QObject::connect(consoleEdit(), &QTextEdit::textChanged, [] {
            static bool printed = false;
            if (!printed) {
                printed = true;
                std::cerr << "inside append" << std::endl;
            }
        });
    });
}

// The GUI thread crashes inside the console's next append of output.
void crashInsideNextAppend(bool bySignal) {
    GThread::runOnQtGuiThread([bySignal] {
        QObject::connect(consoleEdit(), &QTextEdit::textChanged, [bySignal] {
            if (bySignal) {
                std::raise(SIGSEGV);
            }
            error("append failed");
        });
    });
}

// After a crash the console shows the report, and its title says that the program ended.
bool consoleShowsCrash() {
    return getConsoleWindowTitle().find("[Terminated]") != std::string::npos &&
           consoleEdit()->toPlainText().contains("*** TOLVANE C++ LIBRARY");
}

bool consoleIsReading() {
    return getConsoleWindow()->getUserInputStart() >= 0;
}
#endif

// What ends a program that is still running once its main work is done: Ctrl+Q
// in the console, else closing the only window (the last one, so the event
// loop ends), else ending the event loop.
void endFromGui() {
#ifdef WITH_CONSOLE
    consoleQuitAction()->trigger();
#else
    if (window) {
        window->getWidget()->close();
    } else {
        QCoreApplication::exit(0);
    }
#endif
}

void endAfterCrash() {
#ifdef WITH_CONSOLE
    whenOnGui(consoleShowsCrash, endFromGui);
#else
    endFromGui();
#endif
}

// The GUI thread paints the window all the time: each tick moves the ball.
void openWindow() {
    window = new GWindow(300, 200);
    auto* ball = new GOval(10, 10, 40, 40);
    ball->setFilled(true);
    ball->setFillColor("red");
    window->add(ball);
    window->setTimerListener(1, [ball] {
        ball->move(ball->getX() > 250 ? -240 : 3, 0);
        if (argument(1) == "exit-listener" && goodbyeSaid) {
            exit(6);
        }
    });
}

void sayGoodbye(bool flushed) {
    for (int k = 1; k <= PRINTED_LINES; k++) {
        std::cout << "line " << k << std::endl;
    }
    if (flushed) {
        std::cout << "Goodbye" << std::endl;
    } else {
        std::cout << "Goodbye\n";
    }
    goodbyeSaid = true;
}

// Never reaches its base case. Each call hands its frame to the next, so no
// compiler can turn the recursion into a loop.
int recurseWithoutEnd(volatile char* caller) {
    volatile char frame[64];
    frame[0] = caller ? caller[0] : 1;
    if (frame[0] == 0) {
        return 0;
    }
    return recurseWithoutEnd(frame) + frame[0];
}

// A pointer that was never set properly.
void writeThroughWildPointer() {
    int* volatile pointer = reinterpret_cast<int*>(0x10);
    *pointer = 1;
}

// An array deleted twice: the C library finds it out inside free, holding the allocator's lock.
void deleteTwice() {
    int* volatile numbers = new int[500];
    delete[] numbers;
    delete[] numbers;
}

// What printing a string that was already freed does: the fault strikes inside the output's own
// write, with its lock held.
void printDanglingText() {
    std::cout << std::string_view(reinterpret_cast<const char*>(0x10), 100) << std::endl;
}

[[noreturn]] void waitForTheEnd() {
    while (true) {
        pause(5);
    }
}

// Closing a dialog never ends the program, even when it is the last window.
void openAndCloseDialogs() {
    GOptionPane::showTextFileDialog("notes");
    GDiffGui::showDialog("Expected", "a\n", "Yours", "b\n");
    GThread::runOnQtGuiThread([] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                widget->close();
            }
        }
    });
    // Had the event loop ended, this would never return.
    GThread::runOnQtGuiThread([] {});
}

void readToEndOfInput() {
#ifdef WITH_CONSOLE
    whenOnGui(consoleIsReading, typeEndOfInput);
#endif
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << "read " << line << std::endl;
    }
}

} // namespace

int studentMain() {
    std::string path = argument(1);
    if (argument(2) == "window") {
        openWindow();
    }
    if (path == "end-of-input") {
        readToEndOfInput();
    }
    if (path == "crash" || path == "stack-overflow" || path == "wild-pointer" ||
        path == "delete-twice" || path == "print-dangling") {
        onInputLine(endAfterCrash);
    }
    if (path == "stack-overflow-helper") {
        onInputLine([] { exit(8); });
    }
    if (path == "stack-overflow-gui") {
        GThread::runOnQtGuiThread([] { recurseWithoutEnd(nullptr); });
    }
#ifdef WITH_CONSOLE
    if (path == "append-crash-signal" || path == "append-crash-error") {
        crashInsideNextAppend(path == "append-crash-signal");
    }
    if (path == "append-print") {
        printInsideNextAppend();
    }
#endif
    if (path == "return" || path == "end-of-input") {
        whenOnGui(mainHasReturned, endFromGui);
    }
    sayGoodbye(argument(3) == "flushed");

    if (path == "exit" || path == "append-print") {
        exit(4);
    } else if (path == "exit-helper") {
        GThread::runInNewThreadAsync([] { exit(5); }, "Helper");
        waitForTheEnd();
    } else if (path == "exit-listener") {
        if (!window) {
            GThread::runOnQtGuiThreadAsync([] { exit(6); });
        }
        waitForTheEnd();
    } else if (path == "exit-graphics") {
        exitGraphics();
    } else if (path == "close-exit") {
        window->setExitOnClose(true);
        whenOnGui([] { return true; }, [] { window->getWidget()->close(); });
        waitForTheEnd();
    } else if (path == "quit-key") {
        whenOnGui([] { return true; }, endFromGui);
        waitForTheEnd();
    } else if (path == "crash") {
        error("bad index");
    } else if (path == "dialog-closed") {
        openAndCloseDialogs();
        std::cout << "still running" << std::endl;
        exit(3);
    } else if (path == "crash-helper") {
        GThread* helper = GThread::runInNewThreadAsync([] { error("helper failed"); }, "Helper");
        GThread::wait(helper, 0);
        exit(7);
    } else if (path == "stack-overflow") {
        recurseWithoutEnd(nullptr);
    } else if (path == "stack-overflow-helper") {
        GThread::runInNewThreadAsync([] { recurseWithoutEnd(nullptr); }, "Helper");
        waitForTheEnd();
    } else if (path == "wild-pointer") {
        writeThroughWildPointer();
    } else if (path == "delete-twice") {
        deleteTwice();
    } else if (path == "print-dangling") {
        printDanglingText();
    }
    return 0;
}
