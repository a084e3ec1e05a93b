#include "graphics/geventqueue.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "graphics/gthread.h"

namespace {

// Lets a synchronous caller sleep until the GUI thread has run its function.
class Completion {
public:
    void markDone() {
        std::lock_guard<std::mutex> lock(_mutex);
        _done = true;
        _doneChanged.notify_one();
    }

    void waitUntilDone() {
        std::unique_lock<std::mutex> lock(_mutex);
        _doneChanged.wait(lock, [this] { return _done; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _doneChanged;
    bool _done = false;
};

} // namespace

GEventQueue::GEventQueue() : _eventMask(0) {}

GEventQueue* GEventQueue::instance() {
    static GEventQueue* queue = new GEventQueue();
    return queue;
}

void GEventQueue::runOnQtGuiThreadAsync(std::function<void()> func) {
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        _functionQueue.enqueue(std::move(func));
    }
    emit eventReady();
}

void GEventQueue::runOnQtGuiThreadSync(std::function<void()> func) {
    auto completion = std::make_shared<Completion>();
    runOnQtGuiThreadAsync([func = std::move(func), completion] {
        func();
        completion->markDone();
    });
    completion->waitUntilDone();
}

bool GEventQueue::isEmpty() const {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return _functionQueue.isEmpty();
}

std::function<void()> GEventQueue::peek() const {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return _functionQueue.peek();
}

std::function<void()> GEventQueue::dequeue() {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return _functionQueue.dequeue();
}

void GEventQueue::enqueueEvent(const GEvent& event) {
    if (!isAcceptingEvent(event)) {
        return;
    }
    GEvent copy = event;
    // Qt's event is gone by the time a waiting thread reads the copy.
    copy.setInternalEvent(nullptr);
    std::lock_guard<std::mutex> lock(_eventQueueMutex);
    _eventQueue.enqueue(copy);
}

int GEventQueue::getEventMask() const {
    return _eventMask;
}

void GEventQueue::setEventMask(int mask) {
    _eventMask = mask;
}

bool GEventQueue::isAcceptingEvent(int eventClass) const {
    return (eventClass & _eventMask) != 0;
}

bool GEventQueue::isAcceptingEvent(const GEvent& event) const {
    return isAcceptingEvent(event.getEventClass());
}

bool GEventQueue::takeMatchingEvent(GEvent& result) {
    std::lock_guard<std::mutex> lock(_eventQueueMutex);
    while (!_eventQueue.isEmpty()) {
        GEvent event = _eventQueue.dequeue();
        if (isAcceptingEvent(event)) {
            result = event;
            return true;
        }
    }
    return false;
}

GEvent GEventQueue::getNextEvent(int mask) {
    setEventMask(mask);
    GEvent event;
    takeMatchingEvent(event);
    return event;
}

GEvent GEventQueue::waitForEvent(int mask) {
    setEventMask(mask);
    GEvent event;
    while (!takeMatchingEvent(event)) {
        GThread::getCurrentThread()->sleep(1);
    }
    return event;
}

GEvent getNextEvent(int mask) {
    return GEventQueue::instance()->getNextEvent(mask);
}

GEvent waitForEvent(int mask) {
    return GEventQueue::instance()->waitForEvent(mask);
}

GEvent waitForClick() {
    while (true) {
        GEvent event = waitForEvent(MOUSE_EVENT);
        if (event.getEventType() == MOUSE_CLICKED) {
            return event;
        }
    }
}
