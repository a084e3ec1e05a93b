#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gevent.h"
#include "graphics/gthread.h"

// Runs a function on the GUI thread and returns once it has run there.
inline void onGui(const std::function<void()>& func) {
    GThread::runOnQtGuiThread(func);
}

// Shows a widget as Qt would once a window placed it; events need it visible.
inline void showWidget(QWidget* widget) {
    onGui([widget] { widget->show(); });
}

inline void sendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    onGui([=] {
        QMouseEvent event(type, QPointF(x, y), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    });
}

inline void sendWheel(QWidget* widget, QPoint angleDelta) {
    onGui([=] {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    });
}

inline void sendKey(QWidget* widget, QEvent::Type type, int key, const QString& text) {
    onGui([=] {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &event);
    });
}

inline void sendPlain(QWidget* widget, QEvent::Type type) {
    onGui([=] {
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    });
}

// Event names in the order listeners saw them, and whether each ran on the GUI thread.
struct EventLog {
    std::vector<std::string> names;
    std::vector<GEvent> events;
    bool allOnGuiThread = true;

    std::function<void(GEvent)> listener() {
        return [this](GEvent event) {
            names.push_back(event.getName());
            events.push_back(event);
            allOnGuiThread = allOnGuiThread && GThread::iAmRunningOnTheQtGuiThread();
        };
    }
};
