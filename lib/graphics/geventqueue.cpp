#include "graphics/geventqueue.h"

#include <algorithm>
#include <condition_variable>
#include <linux/futex.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "graphics/gthread.h"
#include "system/error.h"

namespace {

// The longest the GUI thread waits for the next piece of a batch: a thread
// that writes line after line hands its next one over within microseconds.
const auto PIECE_WAIT_TIME = std::chrono::milliseconds(2);
// The longest run of pieces between two turns of the event loop, so that
// painting and input go on during a flood of output.
const auto BURST_TIME = std::chrono::milliseconds(8);
// How long each side of a batch's hand-over polls for the other before it
// sleeps: waking a sleeping processor can cost tens of microseconds, several
// times a piece's own work. Only a hand-over under way polls, so an idle
// program never does.
const auto PIECE_POLL_TIME = std::chrono::microseconds(50);
// After a poll that failed, a thread sleeps at once for a doubling number of
// hand-overs, up to this many.
const int MOST_HAND_OVERS_WITHOUT_POLLING = 64;
// Where a thread is not known to run, or must not poll.
const int NO_PROCESSOR = -1;

// Polls ready() for at most PIECE_POLL_TIME.
template <typename Ready>
bool pollAWhile(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + PIECE_POLL_TIME;
    do {
        for (int i = 0; i < 16; i++) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < end);
    return ready();
}

// A thread's recent polls: once one failed, the next comes only after a
// doubling number of hand-overs; one that succeeds resets that.
class PollingRecord {
public:
    bool mayPoll() {
        if (_handOversToSkip == 0) {
            return true;
        }
        _handOversToSkip--;
        return false;
    }

    void record(bool succeeded) {
        if (succeeded) {
            _nextSkip = 1;
            return;
        }
        _handOversToSkip = _nextSkip;
        _nextSkip = std::min(_nextSkip * 2, MOST_HAND_OVERS_WITHOUT_POLLING);
    }

private:
    int _handOversToSkip = 0;
    int _nextSkip = 1;
};

thread_local PollingRecord pollingRecord;

// Polls ready() for a moment before the thread sleeps, where that can help:
// the other side of the hand-over last ran on another processor (one waiting
// for this very processor cannot come while this thread polls), and this
// thread's recent polls did not fail.
template <typename Ready>
bool pollBeforeSleeping(Ready ready, int otherProcessor) {
    if (otherProcessor == NO_PROCESSOR || otherProcessor == sched_getcpu() ||
        !pollingRecord.mayPoll()) {
        return ready();
    }
    bool succeeded = pollAWhile(ready);
    pollingRecord.record(succeeded);
    return succeeded;
}

} // namespace

// Lets a synchronous caller wait until the GUI thread has run its function.
// The state word carries the hand-over; the futex only puts the caller to
// sleep and wakes it. The GUI thread takes no lock here: it never waits for a
// caller, not even one that crashed while waiting and is parked for good.
class GEventQueue::Completion {
public:
    Completion() : _callerProcessor(sched_getcpu()) {}

    // Where the caller ran as it handed its function over.
    int callerProcessor() const { return _callerProcessor; }

    // Makes a system call only for a caller that went to sleep.
    void markDone() {
        if (_state.exchange(DONE, std::memory_order_acq_rel) == SLEEPING) {
            syscall(SYS_futex, word(), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
        }
    }

    // Polls first where the GUI thread waits for it on another processor,
    // then sleeps until marked done.
    void waitUntilDone(int guiThreadProcessor) {
        auto done = [this] { return _state.load(std::memory_order_acquire) == DONE; };
        if (pollBeforeSleeping(done, guiThreadProcessor)) {
            return;
        }
        int expected = WAITING;
        if (!_state.compare_exchange_strong(expected, SLEEPING, std::memory_order_acq_rel)) {
            return;
        }
        while (!done()) {
            syscall(SYS_futex, word(), FUTEX_WAIT_PRIVATE, SLEEPING, nullptr, nullptr, 0);
        }
    }

private:
    enum State : int { WAITING, SLEEPING, DONE };
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
                  "the futex word is the atomic itself");

    int* word() { return reinterpret_cast<int*>(&_state); }

    std::atomic<int> _state{WAITING};
    const int _callerProcessor;
};

GEventQueue::GEventQueue()
    : _signalPending(false), _awaitedBatch(nullptr), _guiThreadProcessor(NO_PROCESSOR),
      _batchPiecesRefused(false), _enqueueCount(0), _eventMask(0) {}

GEventQueue* GEventQueue::instance() {
    static GEventQueue* queue = new GEventQueue();
    return queue;
}

void GEventQueue::runOnQtGuiThreadAsync(std::function<void()> func) {
    enqueue({std::move(func), nullptr, nullptr});
}

void GEventQueue::runOnQtGuiThreadSync(std::function<void()> func) {
    auto completion = std::make_shared<Completion>();
    completion->waitUntilDone(enqueue({std::move(func), nullptr, completion}));
}

void GEventQueue::runOnQtGuiThreadSync(std::function<void()> piece, tolvanelib::QtGuiBatch& batch) {
    auto completion = std::make_shared<Completion>();
    completion->waitUntilDone(enqueue({std::move(piece), &batch, completion}));
}

// At most one ready signal is on its way at a time. A function that comes
// while the GUI thread waits for a piece needs none: it wakes the GUI thread.
// Gives the processor where the GUI thread waits for this very function, the
// next piece of its batch, or NO_PROCESSOR. A crash signal that another thread
// sends meanwhile waits until the function is queued and signalled: the GUI
// thread waits for the queue's mutex, and for Qt's own under the signal.
int GEventQueue::enqueue(QueuedFunction queued) {
    tolvanelib::LockWork work;
    bool signal = false;
    int awaitedOn = NO_PROCESSOR;
    std::vector<QueuedFunction> spare;
    {
        std::unique_lock<std::mutex> lock(_functionQueueMutex);
        if (releaseIfRefused(queued)) {
            return NO_PROCESSOR;
        }
        _functionQueue.makeRoom(lock, spare);
        if (queued.batch && queued.batch == _awaitedBatch && _functionQueue.empty()) {
            awaitedOn = _guiThreadProcessor;
        }
        _functionQueue.push(std::move(queued));
        _enqueueCount.fetch_add(1, std::memory_order_relaxed);
        signal = !_signalPending && !_awaitedBatch;
        _signalPending = _signalPending || signal;
    }
    if (signal) {
        emit eventReady();
    } else {
        _functionQueued.notify_one();
    }
    return awaitedOn;
}

// Under the mutex. A refused piece is done as far as its caller knows.
bool GEventQueue::releaseIfRefused(const QueuedFunction& queued) {
    if (!queued.batch || !_batchPiecesRefused) {
        return false;
    }
    queued.completion->markDone();
    return true;
}

// The pieces stay queued, never to run: the GUI thread runs nothing more once the exit began.
void GEventQueue::releaseBatchPieces() {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    _batchPiecesRefused = true;
    _functionQueue.forEach([this](const QueuedFunction& queued) { releaseIfRefused(queued); });
}

bool GEventQueue::isEmpty() const {
    std::lock_guard<std::mutex> lock(_functionQueueMutex);
    return _functionQueue.empty();
}

// The copy of the front function is made under the mutex: the one allocation there, for a
// caller that asks for it.
std::function<void()> GEventQueue::peek() const {
    QueuedFunction front;
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        if (_functionQueue.empty()) {
            error("Queue::peek: Attempting to peek at an empty queue");
        }
        front = _functionQueue.front();
    }
    return wholeFunction(front);
}

std::function<void()> GEventQueue::dequeue() {
    QueuedFunction taken;
    std::vector<QueuedFunction> spare;
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        if (_functionQueue.empty()) {
            error("Queue::dequeue: Attempting to dequeue an empty queue");
        }
        _functionQueue.popInto(taken, spare);
    }
    return wholeFunction(taken);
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
    while (takeNextPiece(batch, burstEnd, next.completion->callerProcessor(), next)) {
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
    QueuedFunction taken;
    std::vector<QueuedFunction> spare;
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        _signalPending = false;
        if (_functionQueue.empty()) {
            return false;
        }
        _functionQueue.popInto(taken, spare);
        more = !_functionQueue.empty();
        _signalPending = more;
    }
    next = std::move(taken);
    if (more) {
        emit eventReady();
    }
    return true;
}

// False once the burst is over, or when something other than a piece of the
// batch is next, or when nothing comes within the wait. The wait polls first
// (unlocked, so that the writer can hand its piece over), then sleeps.
bool GEventQueue::takeNextPiece(tolvanelib::QtGuiBatch* batch, Clock::time_point until,
                                int callerProcessor, QueuedFunction& next) {
    QueuedFunction taken;
    std::vector<QueuedFunction> spare;
    std::unique_lock<std::mutex> lock(_functionQueueMutex);
    Clock::time_point now = Clock::now();
    if (now >= until) {
        return false;
    }
    if (_functionQueue.empty()) {
        _awaitedBatch = batch;
        _guiThreadProcessor = sched_getcpu();
        unsigned seen = _enqueueCount.load(std::memory_order_relaxed);
        lock.unlock();
        pollBeforeSleeping([&] { return _enqueueCount.load(std::memory_order_relaxed) != seen; },
                           callerProcessor);
        lock.lock();
        _functionQueued.wait_until(lock, std::min(until, now + PIECE_WAIT_TIME),
                                   [this] { return !_functionQueue.empty(); });
        _awaitedBatch = nullptr;
    }
    if (_functionQueue.empty() || _functionQueue.front().batch != batch) {
        return false;
    }
    _functionQueue.popInto(taken, spare);
    lock.unlock();
    next = std::move(taken);
    return true;
}

// Whatever came while the GUI thread waited for a piece came without a signal.
void GEventQueue::signalForWaitingFunctions() {
    {
        std::lock_guard<std::mutex> lock(_functionQueueMutex);
        if (_signalPending || _functionQueue.empty()) {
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
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventQueueMutex);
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
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventQueueMutex);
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
