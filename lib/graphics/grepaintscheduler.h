#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <unordered_map>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "system/crashreleasedmutex.h"

namespace tolvanelib {

// The changes of canvases and compounds that wait to be painted. A change marks
// its widget dirty, with no wait; the GUI thread paints every dirty widget at
// most once a frame. Whatever a program can observe (a sleep or pause, a wait
// for an event, a dialog, the end of the program, an explicit repaint) paints
// what is pending first. Each owner (the compound that holds the widget) has at
// most one entry. Never call these with the canvas lock held: painting takes it.
class RepaintScheduler {
public:
    static RepaintScheduler& instance();

    // Any thread: the area (or, for an empty area, all) of the owner's widget is to be painted.
    void markDirty(const void* owner, const QPointer<QWidget>& widget, const QRect& area = QRect());

    // Any thread: the owner's widget is to be brought up to date by render, which the GUI thread
    // calls instead of a repaint while the widget lives. It replaces the owner's pending render.
    void markDirty(const void* owner, const QPointer<QWidget>& widget,
                   std::function<void()> render);

    // Any thread: drops what the owner has pending (it is going, or painting itself now).
    void forget(const void* owner);

    // Any thread: paints what is pending on the GUI thread and returns once it is painted.
    void paintPendingNow();

    // Any thread: starts painting what is pending on the GUI thread; the future is ready once
    // it is painted (at once when nothing is pending).
    std::shared_future<void> startPaintingPending();

    // Runs a wait of the calling thread while what is pending is painted; returns when both
    // are done.
    void paintPendingDuring(const std::function<void()>& wait);

private:
    RepaintScheduler() = default;

    struct Entry {
        QPointer<QWidget> widget;
        QRect area;
        bool whole = false;
        std::function<void()> render;
    };
    using Entries = std::unordered_map<const void*, Entry>;

    // Applies the change to the owner's entry and queues a frame unless one is queued.
    void mark(const void* owner, const QPointer<QWidget>& widget,
              const std::function<void(Entry&)>& change);
    // On the GUI thread.
    void runFrameWhenDue();
    void paintOnGuiThread(bool now);
    bool nothingPendingLocked() const;

    CrashReleasedMutex _mutex;
    Entries _pending;
    // Entries taken for painting whose paint has not finished yet.
    int _paintsInProgress = 0;
    bool _frameQueued = false;
    std::chrono::steady_clock::time_point _lastFrame;
    std::chrono::steady_clock::duration _lastFrameTook{0};
    std::chrono::steady_clock::time_point _firstChange;
};

} // namespace tolvanelib
