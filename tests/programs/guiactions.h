// Helpers for the child programs that drive themselves from the GUI thread.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "graphics/gthread.h"

// Runs action on the GUI thread once condition, asked there, holds.
inline void whenOnGui(std::function<bool()> condition, std::function<void()> action) {
    GThread::runOnQtGuiThread([condition, action] {
        auto* timer = new QTimer();
        QObject::connect(timer, &QTimer::timeout, [timer, condition, action] {
            if (condition()) {
                timer->stop();
                action();
            }
        });
        timer->start(2);
    });
}

inline bool mainHasReturned() {
    return !GThread::getStudentThread()->isRunning();
}

// Runs action on the GUI thread once a line arrives on standard input: after a crash the GUI thread
// cannot see the report, and the test sends a line once it has read it.
inline void onInputLine(std::function<void()> action) {
    GThread::runOnQtGuiThread([action] {
        auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [notifier, action] {
            notifier->setEnabled(false);
            action();
        });
    });
}

// Waits on the calling thread for a line on standard input, which the test sends once it has read
// a report; ends the program where the input ends first.
inline void waitForInputLine() {
    for (char read = 0; read != '\n';) {
        if (::read(STDIN_FILENO, &read, 1) != 1) {
            std::_Exit(2);
        }
    }
}
