#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "collections/queue.h"
#include "graphics/gevent.h"
#include "graphics/ringqueue.h"
#include "system/crashreleasedmutex.h"

namespace tolvanelib {
class QtGuiBatch;
}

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
    // A piece of a batch from a thread other than the GUI thread; see
    // tolvanelib::runOnQtGuiThreadInBatch.
    void runOnQtGuiThreadSync(std::function<void()> piece, tolvanelib::QtGuiBatch& batch);
    bool isEmpty() const;
    // The front function as a whole: a piece of a batch comes with its finish.
    std::function<void()> peek() const;
    std::function<void()> dequeue();
    // On the GUI thread, once for each ready signal: runs the front function,
    // taken off the queue first, and for a piece of a batch the pieces that
    // follow it.
    void runQueuedFunctions();
    // For the process's end: from now on no piece of a batch runs, and its
    // caller goes on at once, whether the piece waits in the queue or comes later.
    void releaseBatchPieces();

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
    using Clock = std::chrono::steady_clock;
    class Completion;

    struct QueuedFunction {
        std::function<void()> func;
        tolvanelib::QtGuiBatch* batch = nullptr;
        // Told once the function has run, for a caller that waits.
        std::shared_ptr<Completion> completion;
    };

    GEventQueue();

    int enqueue(QueuedFunction queued);
    bool releaseIfRefused(const QueuedFunction& queued);
    bool takeFront(QueuedFunction& next);
    bool takeNextPiece(tolvanelib::QtGuiBatch* batch, Clock::time_point until, int callerProcessor,
                       QueuedFunction& next);
    void signalForWaitingFunctions();
    static void run(const QueuedFunction& queued, bool finishBatch);
    static std::function<void()> wholeFunction(const QueuedFunction& queued);
    bool takeMatchingEvent(GEvent& result);

    // Nothing is allocated or freed under its mutex, which the GUI thread waits for.
    tolvanelib::RingQueue<QueuedFunction> _functionQueue;
    mutable std::mutex _functionQueueMutex;
    std::condition_variable _functionQueued;
    // Under the mutex: a ready signal is on its way to the GUI thread, which
    // will run the front function; the batch whose next piece the GUI thread
    // waits for (it takes whatever comes then without a signal), or null;
    // the processor it waits on.
    bool _signalPending;
    tolvanelib::QtGuiBatch* _awaitedBatch;
    int _guiThreadProcessor;
    // Under the mutex: set once, as the process ends.
    bool _batchPiecesRefused;
    // Counts every function queued, for the GUI thread to poll without the mutex.
    std::atomic<unsigned> _enqueueCount;
    Queue<GEvent> _eventQueue;
    mutable tolvanelib::CrashReleasedMutex _eventQueueMutex;
    std::atomic<int> _eventMask;
};

GEvent getNextEvent(int mask);
GEvent waitForEvent(int mask);
GEvent waitForClick();
