#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>

#include "collections/queue.h"
#include "graphics/gevent.h"

// The queue of functions waiting for the GUI thread and of events waiting for
// a program thread. One per process; never destroyed, since threads may still
// touch it while the process exits.
class GEventQueue : public QObject {
    Q_OBJECT

public:
    static GEventQueue* instance();

    // Function side.
    void runOnQtGuiThreadAsync(std::function<void()> func);
    void runOnQtGuiThreadSync(std::function<void()> func);
    bool isEmpty() const;
    std::function<void()> peek() const;
    std::function<void()> dequeue();

    // Event side.
    void enqueueEvent(const GEvent& event);
    int getEventMask() const;
    void setEventMask(int mask);
    bool isAcceptingEvent(int eventClass) const;
    bool isAcceptingEvent(const GEvent& event) const;
    GEvent getNextEvent(int mask);
    GEvent waitForEvent(int mask);

signals:
    void eventReady();

private:
    GEventQueue();

    bool takeMatchingEvent(GEvent& result);

    Queue<std::function<void()>> _functionQueue;
    mutable std::mutex _functionQueueMutex;
    Queue<GEvent> _eventQueue;
    mutable std::mutex _eventQueueMutex;
    std::atomic<int> _eventMask;
};

GEvent getNextEvent(int mask);
GEvent waitForEvent(int mask);
GEvent waitForClick();
