#include "graphics/geventqueue.h"

#include <algorithm>
#include <condition_variable>
#include <linux/futex.h>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "graphics/gthread.h"

namespace {

// The longest the GUI thread waits for the next piece of a batch: a thread
// that writes line after line hands its next one over within microseconds.
const auto PIECE_WAIT_TIME = std::chrono::milliseconds(2);
// The longest run of pieces between two turns of the event loop, so that
// painting and input go on during a flood of output.
const auto BURST_TIME = std::chrono::milliseconds(8);

} // namespace

// Lets a synchronous caller sleep until the GUI thread has run its function.
// The GUI thread's side takes no lock: a caller that the end of its stack stops
// inside the wait must not leave the GUI thread waiting for it in turn.
class GEventQueue::Completion {
public:
    void markDone() {
        _done.store(1, std::memory_order_release);
        syscall(SYS_futex, &_done, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }

    // The kernel sleeps only while the flag still reads 0.
    void waitUntilDone() {
        while (_done.load(std::memory_order_acquire) == 0) {
            syscall(SYS_futex, &_done, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
        }
    }

private:
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel waits on a plain int");
    std::atomic<int> _done{0};
};

GEventQueue::GEventQueue() : _signalPending(false), _guiThreadWaits(false), _eventMask(0) {}

GEventQueue* GEventQueue::instance() {
    static GEventQueue* queue = new GEventQueue();
    return queue;
}

void GEventQueue::runOnQtGuiThreadAsync(std::function<void()> func) {
    enqueue({std::move(func), nullptr, nullptr});
}

void GEventQueue::runOnQtGuiThreadSync(std::function<void()> func) {
    auto completion = std::make_shared<Completion>();
    enqueue({std::move(func), nullptr, completion});
    completion->waitUntilDone();
}

void GEventQueue::runOnQtGuiThreadSync(std::function<void()> piece, tolvanelib::QtGuiBatch& batch) {
    auto completion = std::make_shared<Completion>();
    enqueue({std::move(piece), &batch, completion});
    completion->waitUntilDone();
}

// At most one ready signal is on its way at a time. A function that comes
// while the GUI thread waits for a piece needs none: it wakes the GUI thread.
void GEventQueue::enqueue(QueuedFunction queued) {
    bool signal = false;
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        _functionQueue.enqueue(std::move(queued));
        signal = !_signalPending && !_guiThreadWaits;
        _signalPending = _signalPending || signal;
    }
    if (signal) {
        emit eventReady();
    } else {
        _functionQueued.notify_one();
    }
}

bool GEventQueue::isEmpty() const {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return _functionQueue.isEmpty();
}

std::function<void()> GEventQueue::peek() const {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return wholeFunction(_functionQueue.peek());
}

std::function<void()> GEventQueue::dequeue() {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return wholeFunction(_functionQueue.dequeue());
}

std::function<void()> GEventQueue::wholeFunction(const QueuedFunction& queued) {
    return [queued] { run(queued, true); };
}

// A piece of a batch that starts a run is finished before its caller goes on.
// The pieces that its thread hands over next, each waited for a moment, run
// in the same turn and share one finish: nothing else runs on the GUI thread,
// and no event is handled, between a piece and its finish.
void GEventQueue::runQueuedFunctions() {
    QueuedFunction next;
    if (!takeFront(next)) {
        return;
    }
    tolvanelib::QtGuiBatch* batch = next.batch;
    run(next, true);
    if (!batch) {
        return;
    }
    const Clock::time_point burstEnd = Clock::now() + BURST_TIME;
    bool unfinished = false;
    while (takeNextPiece(batch, burstEnd, next)) {
        run(next, false);
        unfinished = true;
    }
    if (unfinished) {
        batch->finish();
    }
    signalForWaitingFunctions();
}

void GEventQueue::run(const QueuedFunction& queued, bool finishBatch) {
    queued.func();
    if (finishBatch && queued.batch) {
        queued.batch->finish();
    }
    if (queued.completion) {
        queued.completion->markDone();
    }
}

// The signal that brought the GUI thread here is spent. The next goes out
// before the front function runs, so that a nested event loop inside it (a
// modal dialog) goes on with the functions after it.
bool GEventQueue::takeFront(QueuedFunction& next) {
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        _signalPending = false;
        if (_functionQueue.isEmpty()) {
            return false;
        }
        next = _functionQueue.dequeue();
        more = !_functionQueue.isEmpty();
        _signalPending = more;
    }
    if (more) {
        emit eventReady();
    }
    return true;
}

// False once the burst is over, or when something other than a piece of the
// batch is next, or when nothing comes within the wait.
bool GEventQueue::takeNextPiece(tolvanelib::QtGuiBatch* batch, Clock::time_point until,
                                QueuedFunction& next) {
    std::unique_lock<std::mutex> lock(_functionQueueMutex);
    Clock::time_point now = Clock::now();
    if (now >= until) {
        return false;
    }
    if (_functionQueue.isEmpty()) {
        _guiThreadWaits = true;
        _functionQueued.wait_until(lock, std::min(until, now + PIECE_WAIT_TIME),
                                   [this] { return !_functionQueue.isEmpty(); });
        _guiThreadWaits = false;
    }
    if (_functionQueue.isEmpty() || _functionQueue.peek().batch != batch) {
        return false;
    }
    next = _functionQueue.dequeue();
    return true;
}

// Whatever came while the GUI thread waited for a piece came without a signal.
void GEventQueue::signalForWaitingFunctions() {
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        if (_signalPending || _functionQueue.isEmpty()) {
            return;
        }
        _signalPending = true;
    }
    emit eventReady();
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
