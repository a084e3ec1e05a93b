// Helpers for the child programs that drive themselves from the GUI thread.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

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
