// A console program that types lines into its own console and echoes what it
// reads, ending in the way its first argument names. With echo on, its real
// standard output is the transcript that exit_paths_test compares.
#include "console/console.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "guiactions.h"

namespace {

const int READERS = 4;

std::string mode() {
    QtGui* gui = QtGui::instance();
    return gui->getArgc() > 1 ? gui->getArgv()[1] : "";
}

QTextEdit* consoleEdit() {
    return getConsoleWindow()->getWidget()->findChild<QTextEdit*>();
}

// Types the lines ahead; reads take them in order.
void typeLines(std::initializer_list<const char*> lines) {
    GThread::runOnQtGuiThread([lines] {
        for (const char* line : lines) {
            QTest::keyClicks(consoleEdit(), line);
            QTest::keyClick(consoleEdit(), Qt::Key_Return);
        }
    });
}

// With nothing typed, the user-input area exists exactly while a read waits.
bool consoleIsReading() {
    return getConsoleWindow()->getUserInputStart() >= 0;
}

void printTitle() {
    std::printf("title: %s\n", getConsoleWindowTitle().c_str());
    std::fflush(stdout);
}

std::string promptAndRead() {
    std::string line;
    std::cout << "> ";
    std::getline(std::cin, line);
    return line;
}

void echoLines() {
    for (std::string line = promptAndRead(); line != "bye"; line = promptAndRead()) {
        std::cout << "echo: " << line << std::endl;
    }
}

} // namespace

int studentMain() {
    std::string m = mode();
    if (m == "close-from-program") {
        typeLines({"hello", "world", "bye"});
        echoLines();
        getConsoleWindow()->close();
    } else if (m == "close-while-reading") {
        typeLines({"hello"});
        std::string line = promptAndRead();
        std::cout << "echo: " << line << std::endl;
        whenOnGui(consoleIsReading, [] { getConsoleWindow()->close(); });
        echoLines();
    } else if (m == "complete-then-close") {
        typeLines({"hi", "bye"});
        echoLines();
        whenOnGui(mainHasReturned, [] {
            printTitle();
            getConsoleWindow()->shutdown("Completed");
            printTitle();
            getConsoleWindow()->close();
        });
    } else if (m == "shutdown-checks") {
        std::cout << "before" << std::endl;
        shutdownConsole();
        GConsoleWindow* console = getConsoleWindow();
        std::string text = console->getAllOutput();
        std::cout << "streams given back: " << (std::cout.rdbuf() != std::cin.rdbuf()) << "\n";
        std::cout << "read after shutdown: '" << console->readLine() << "'\n";
        typeLines({"ignored"});
        std::cout << "typing ignored: " << (console->getAllOutput() == text) << "\n";
        console->setEcho(false);
        std::cout << "echo stays on: " << console->isEcho() << std::endl;
        whenOnGui(mainHasReturned, [] {
            printTitle();
            getConsoleWindow()->close();
        });
    } else if (m == "close-while-threads-read") {
        // Every read that waits ends with an empty line; one of them gives the streams back.
        new GWindow(200, 100);
        setConsoleExitProgramOnClose(false);
        std::atomic<int> emptyLines(0);
        std::vector<std::thread> readers;
        for (int r = 0; r < READERS; r++) {
            readers.emplace_back([&emptyLines] {
                std::string line;
                emptyLines += std::getline(std::cin, line) && line.empty() ? 1 : 0;
            });
        }
        whenOnGui([] { return getConsoleWindow()->getWaitingReads() == READERS; },
                  [] { getConsoleWindow()->close(); });
        for (std::thread& reader : readers) {
            reader.join();
        }
        std::cout << "empty lines: " << emptyLines
                  << " given back: " << (std::cout.rdbuf() != std::cin.rdbuf()) << std::endl;
        whenOnGui(mainHasReturned, [] {
            printTitle();
            QCoreApplication::exit(0);
        });
    } else if (m == "read-after-close") {
        // Another window stays open, so closing the console does not close the last one.
        new GWindow(200, 100);
        setConsoleExitProgramOnClose(false);
        typeLines({"a"});
        promptAndRead();
        whenOnGui(consoleIsReading, [] { getConsoleWindow()->close(); });
        std::string line;
        std::cout << "> ";
        bool read = static_cast<bool>(std::getline(std::cin, line));
        std::cout << "got: '" << line << "' " << read
                  << " given back: " << (std::cout.rdbuf() != std::cin.rdbuf()) << std::endl;
        whenOnGui(mainHasReturned, [] {
            printTitle();
            QCoreApplication::exit(0);
        });
    }
    return 0;
}
