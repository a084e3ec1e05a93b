#include "graphics/grepaintscheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/hooks.h"

namespace tolvanelib {
namespace {

// About one frame of a 60 Hz screen.
const std::chrono::milliseconds FRAME(16);
// The first change after a quiet spell waits this long for the rest of its burst (a program
// moving all its objects), so that painting does not hold the canvas lock against it.
const std::chrono::milliseconds GATHER(4);
const std::chrono::milliseconds PAINT_CHECK(10);
// A waiter gives up on a paint after this long: a GUI thread that is itself waiting for the
// waiter must not hold it forever.
const std::chrono::seconds PAINT_WAIT_LIMIT(2);

void paintDuring(const std::function<void()>& wait) {
    RepaintScheduler::instance().paintPendingDuring(wait);
}

// Every sleep of a library thread (pause, sleep, the waits for events and threads, the end of
// the program) paints what the canvases have pending.
struct PaintDuringHookInstaller {
    PaintDuringHookInstaller() { setPaintDuringHook(paintDuring); }
} paintDuringHookInstaller;

} // namespace

// Never destroyed: threads may still change canvases while the process exits.
RepaintScheduler& RepaintScheduler::instance() {
    static RepaintScheduler* scheduler = new RepaintScheduler;
    return *scheduler;
}

void RepaintScheduler::markDirty(const void* owner, const QPointer<QWidget>& widget,
                                 const QRect& area) {
    mark(owner, widget, [&area](Entry& entry) {
        if (area.isEmpty()) {
            entry.whole = true;
        } else {
            entry.area |= area;
        }
    });
}

void RepaintScheduler::markDirty(const void* owner, const QPointer<QWidget>& widget,
                                 std::function<void()> render) {
    mark(owner, widget, [&render](Entry& entry) { entry.render = std::move(render); });
}

void RepaintScheduler::mark(const void* owner, const QPointer<QWidget>& widget,
                            const std::function<void(Entry&)>& change) {
    bool queueFrame = false;
    {
        std::lock_guard<CrashReleasedMutex> lock(_mutex);
        Entry& entry = _pending[owner];
        if (entry.widget.isNull()) {
            entry.widget = widget;
        }
        change(entry);
        queueFrame = !_frameQueued;
        if (queueFrame) {
            _frameQueued = true;
            _firstChange = std::chrono::steady_clock::now();
        }
    }
    if (queueFrame) {
        GThread::runOnQtGuiThreadAsync([this] { runFrameWhenDue(); });
    }
}

void RepaintScheduler::forget(const void* owner) {
    std::lock_guard<CrashReleasedMutex> lock(_mutex);
    _pending.erase(owner);
}

void RepaintScheduler::paintPendingNow() {
    {
        std::lock_guard<CrashReleasedMutex> lock(_mutex);
        if (nothingPendingLocked()) {
            return;
        }
    }
    GThread::runOnQtGuiThread([this] { paintOnGuiThread(true); });
}

std::shared_future<void> RepaintScheduler::startPaintingPending() {
    auto painted = std::make_shared<std::promise<void>>();
    std::shared_future<void> result = painted->get_future().share();
    {
        std::lock_guard<CrashReleasedMutex> lock(_mutex);
        if (nothingPendingLocked()) {
            painted->set_value();
            return result;
        }
    }
    GThread::runOnQtGuiThreadAsync([this, painted] {
        paintOnGuiThread(true);
        painted->set_value();
    });
    return result;
}

void RepaintScheduler::paintPendingDuring(const std::function<void()>& wait) {
    if (!GThread::qtGuiThreadExists() || QtGui::exitHasBegun()) {
        wait();
        return;
    }
    const std::shared_future<void> painted = startPaintingPending();
    wait();
    const auto giveUp = std::chrono::steady_clock::now() + PAINT_WAIT_LIMIT;
    while (painted.wait_for(PAINT_CHECK) != std::future_status::ready) {
        if (QtGui::exitHasBegun() || std::chrono::steady_clock::now() > giveUp) {
            return;
        }
    }
}

// A frame comes at the earliest one frame after the last, and a moment after the first change
// it paints; until then, changes gather. After a frame that took long (a long page to lay out),
// the next waits as long again, so that painting leaves the GUI thread half its time for the
// rest of its work (the console's output, input).
void RepaintScheduler::runFrameWhenDue() {
    std::chrono::steady_clock::duration early{0};
    {
        std::lock_guard<CrashReleasedMutex> lock(_mutex);
        const auto due =
            std::max({_lastFrame + FRAME, _lastFrame + 2 * _lastFrameTook, _firstChange + GATHER});
        early = due - std::chrono::steady_clock::now();
    }
    if (early > std::chrono::steady_clock::duration::zero()) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(early).count();
        QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, QCoreApplication::instance(),
                           [this] { runFrameWhenDue(); });
        return;
    }
    paintOnGuiThread(false);
}

// Paints each widget taken at once, so that whoever waits on this call sees the paint done.
// A frame queued earlier finds nothing left after a paint asked for now.
void RepaintScheduler::paintOnGuiThread(bool now) {
    const auto start = std::chrono::steady_clock::now();
    Entries taken;
    {
        std::lock_guard<CrashReleasedMutex> lock(_mutex);
        taken.swap(_pending);
        if (!now) {
            _frameQueued = false;
        }
        _lastFrame = start;
        _paintsInProgress++;
    }
    for (const auto& owned : taken) {
        const Entry& entry = owned.second;
        if (QWidget* widget = entry.widget.data()) {
            if (entry.render) {
                entry.render();
            } else if (entry.whole) {
                widget->repaint();
            } else {
                widget->repaint(entry.area);
            }
        }
    }
    std::lock_guard<CrashReleasedMutex> lock(_mutex);
    _lastFrameTook = std::chrono::steady_clock::now() - start;
    _paintsInProgress--;
}

bool RepaintScheduler::nothingPendingLocked() const {
    return _pending.empty() && _paintsInProgress == 0;
}

} // namespace tolvanelib
