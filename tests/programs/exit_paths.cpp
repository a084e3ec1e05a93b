// A program for every way a library program ends, chosen by its first
// argument. Run as a child process by exit_paths_test.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/init.h"
#include "system/error.h"

namespace {

class ExitOnCloseWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        QtGui::instance()->exitGraphics(106);
    }
};

class ProgramDefinedException {};

std::string mode() {
    QtGui* gui = QtGui::instance();
    return gui->getArgc() > 1 ? gui->getArgv()[1] : "";
}

void endEventLoop(int code) {
    GThread::runOnQtGuiThreadAsync([code] { QCoreApplication::exit(code); });
}

// After a crash on another thread, the GUI thread still answers: a line on
// standard input makes it report the student thread's state and end the loop.
void quitOnInput() {
    GThread::runOnQtGuiThread([] {
        static auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            notifier->setEnabled(false);
            std::cout << "student running: " << GThread::getStudentThread()->isRunning()
                      << std::endl;
            QCoreApplication::exit(0);
        });
    });
}

// The student thread's end leaves the process running; the GUI thread sees
// the handle stop and reads the main function's result from it.
void reportResultWhenMainReturns() {
    GThread::runOnQtGuiThread([] {
        static auto* timer = new QTimer();
        QObject::connect(timer, &QTimer::timeout, [] {
            GThread* student = GThread::getStudentThread();
            if (!student->isRunning()) {
                timer->stop();
                std::cout << "main returned " << student->getResult() << std::endl;
                QCoreApplication::exit(0);
            }
        });
        timer->start(1);
    });
}

void crashOnStudentThread(const std::string& kind) {
    quitOnInput();
    if (kind == "error") {
        error("bad index");
    } else if (kind == "std") {
        throw std::out_of_range("vector");
    } else if (kind == "int") {
        throw 42;
    } else if (kind == "double") {
        throw 2.5;
    } else if (kind == "string") {
        throw std::string("first line\nsecond line");
    } else if (kind == "custom") {
        throw ProgramDefinedException();
    } else if (kind == "sigill") {
        std::raise(SIGILL);
    } else if (kind == "sigsegv") {
        std::raise(SIGSEGV);
    } else if (kind == "sigbus") {
        std::raise(SIGBUS);
    }
}

} // namespace

int studentMain() {
    std::string m = mode();
    if (m == "loop-ends") {
        endEventLoop(5);
        return 7;
    }
    if (m == "main-returns") {
        reportResultWhenMainReturns();
        return 7;
    }
    if (m == "loop-ends-106") {
        endEventLoop(106);
    } else if (m == "window-close") {
        GThread::runOnQtGuiThread([] {
            static auto* window = new ExitOnCloseWindow();
            window->show();
            window->close();
        });
    } else if (m == "exit-graphics") {
        QtGui::instance()->exitGraphics(0);
    } else if (m == "exit-disabled") {
        tolvanelib::setExitEnabled(false);
        try {
            std::__tolvanelib__exitLibrary(9);
        } catch (const ErrorException& ex) {
            std::cout << ex.what();
        }
        endEventLoop(3);
    } else if (m == "exit-disabled-plain") {
        // exit cannot throw: the routine's error ends the thread with a report.
        tolvanelib::setExitEnabled(false);
        quitOnInput();
        exit(9);
    } else if (m.rfind("student-", 0) == 0) {
        crashOnStudentThread(m.substr(8));
    } else if (m == "helper-exception") {
        GThread* helper = GThread::runInNewThreadAsync([] { error("helper failed"); }, "Helper");
        GThread::wait(helper, 0);
        std::cout << "student carries on" << std::endl;
        endEventLoop(0);
    } else if (m == "gui-exception") {
        GThread::runOnQtGuiThread([] { error("gui failed"); });
    } else if (m == "gui-signal") {
        GThread::runOnQtGuiThread([] { std::raise(SIGSEGV); });
    }
    return 0;
}
