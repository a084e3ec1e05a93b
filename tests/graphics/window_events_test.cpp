/*
 * Closes, minimizes, resizes and destroys real windows and checks which events their listeners
 * hear. Listeners run on the GUI thread while the test body drives the window, so shared counters
 * are compared inside onGui and late events are awaited with waitUntil. The Qt window and its
 * canvas outlive the GWindow that made them, so several tests take raw widget pointers before
 * destroying the GWindow and go on using them afterwards.
 */
#include "graphics/gwindow.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTimerEvent>
#include <QWidget>
#include <memory>
#include <set>

#include "graphics/gcanvas.h"
#include "graphics/geventqueue.h"
#include "graphics/gshapes.h"
#include "windowtesting.h"

namespace {

using Names = std::vector<std::string>;

// Counts the timer ticks Qt delivers to a widget, heard or not. An event
// filter must live on the watched widget's thread, the GUI thread.
class TickCounter : public QObject {
public:
    explicit TickCounter(QWidget* widget) : _widget(widget) {
        // The move comes first and outside onGui because Qt lets an object be pushed to another
        // thread only from the thread it currently belongs to.
        moveToThread(widget->thread());
        onGui([this] { _widget->installEventFilter(this); });
    }
    // Unhooks on the GUI thread, so no event is being filtered while the counter goes away. The
    // widget must still exist here, so a counter has to be destroyed before its widget.
    ~TickCounter() override {
        onGui([this] { _widget->removeEventFilter(this); });
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            ticks++;
        }
        // False passes the event on to the widget, so counting does not change what listeners
        // hear.
        return false;
    }
    int ticks = 0;

private:
    QWidget* _widget;
};

// The cast is unchecked and relies on a GWindow's widget being an _Internal_QMainWindow.
_Internal_QMainWindow* qtWindow(const GWindow& window) {
    return static_cast<_Internal_QMainWindow*>(window.getWidget());
}

// Takes the bare widget so that it also works once the GWindow is destroyed. Each timerStop()
// without an id ends one timer, so a window with two timers needs two passes.
void stopTimers(QWidget* widget) {
    onGui([widget] {
        auto* window = static_cast<_Internal_QMainWindow*>(widget);
        while (window->timerExists()) {
            window->timerStop();
        }
    });
}

// A window that records the key presses its Qt window passes on.
class KeyHookWindow : public GWindow {
public:
    KeyHookWindow() : GWindow(true) {}
    std::vector<int> keys;

protected:
    // Does not call the base method, so a key press is recorded here instead of getting the base
    // handling.
    void processKeyPressEventInternal(QKeyEvent* event) override { keys.push_back(event->key()); }
};

} // namespace

// With CLOSE_DO_NOTHING only "closing" fires and the window stays open; hiding and disposing add
// "close" afterwards.
TEST(GWindowEventsTest, CloseOperationsDecideWhatClosingDoes) {
    struct Case {
        GWindow::CloseOperation operation;
        Names names;
        bool visibleAfter;
    };
    for (const Case& c : std::vector<Case>{
             {GWindow::CLOSE_DO_NOTHING, {"closing"}, true},
             {GWindow::CLOSE_HIDE, {"closing", "close"}, false},
             {GWindow::CLOSE_DISPOSE, {"closing", "close"}, false},
         }) {
        GWindow window(true);
        EventLog log;
        window.setWindowListener(log.listener());
        window.setCloseOperation(c.operation);
        window.close();
        EXPECT_EQ(log.names, c.names) << c.operation;
        EXPECT_EQ(window.isVisible(), c.visibleAfter) << c.operation;
        EXPECT_EQ(window.isOpen(), c.visibleAfter) << c.operation;
        EXPECT_TRUE(log.allOnGuiThread);
        // A wrong count has already failed above; the guard only keeps the indexing off an empty
        // log. With one name, front and back are the same event, so both checks expect
        // WINDOW_CLOSING.
        if (!log.events.empty()) {
            EXPECT_EQ(log.events[0].getEventType(), WINDOW_CLOSING);
            EXPECT_EQ(log.events.back().getEventType(),
                      c.names.size() == 2 ? WINDOW_CLOSED : WINDOW_CLOSING);
        }
    }
}

// No operation is set, so closing uses the default, and show() must still bring the window back.
TEST(GWindowEventsTest, AHiddenWindowCanBeShownAgainAfterClosing) {
    GWindow window(true);
    window.close();
    ASSERT_FALSE(window.isVisible());
    window.show();
    EXPECT_TRUE(window.isVisible());
}

// Works only if close() reads the operation after the "closing" listeners have run, not before.
TEST(GWindowEventsTest, AClosingListenerCanKeepTheWindowOpen) {
    GWindow window(true);
    window.setEventListener("closing",
                            [&window] { window.setCloseOperation(GWindow::CLOSE_DO_NOTHING); });
    window.close();
    EXPECT_TRUE(window.isVisible());
}

// Passing false changes the operation only when it is CLOSE_EXIT. It then becomes CLOSE_HIDE, so
// the CLOSE_DISPOSE held at the start does not come back.
TEST(GWindowEventsTest, ExitOnCloseOnlyTouchesTheExitOperation) {
    GWindow window(false);
    window.setExitOnClose(false);
    EXPECT_EQ(window.getCloseOperation(), GWindow::CLOSE_DISPOSE);
    window.setExitOnClose(true);
    EXPECT_EQ(window.getCloseOperation(), GWindow::CLOSE_EXIT);
    window.setExitOnClose(false);
    EXPECT_EQ(window.getCloseOperation(), GWindow::CLOSE_HIDE);
}

// Going straight from minimized to maximized gives one "maximize" with no "restore" in between.
// Entering and leaving full screen adds nothing, so eight changes leave six names.
TEST(GWindowEventsTest, StateChangesFireOneEventEach) {
    GWindow window(true);
    EventLog log;
    window.setEventListeners({"maximize", "minimize", "restore"}, log.listener());

    window.minimize();
    window.maximize();
    window.restore();
    window.maximize();
    window.minimize();
    window.restore();
    onGui([&] { window.getWidget()->setWindowState(Qt::WindowFullScreen); });
    onGui([&] { window.getWidget()->setWindowState(Qt::WindowNoState); });

    EXPECT_EQ(log.names,
              (Names{"minimize", "maximize", "restore", "maximize", "minimize", "restore"}));
    EXPECT_EQ(log.events[0].getEventType(), WINDOW_MINIMIZED);
    EXPECT_EQ(log.events[1].getEventType(), WINDOW_MAXIMIZED);
    EXPECT_EQ(log.events[2].getEventType(), WINDOW_RESTORED);
}

TEST(GWindowEventsTest, ResizingAShownWindowFiresResize) {
    GWindow window(true);
    EventLog log;
    window.setWindowListener(log.listener());
    window.setSize(321, 222);
    // The resize event may arrive after setSize returns. The assertion also protects the indexing
    // of the first entry.
    ASSERT_TRUE(waitUntil([&] { return !log.names.empty(); }));
    EXPECT_EQ(log.names[0], "resize");
    EXPECT_EQ(log.events[0].getEventType(), WINDOW_RESIZED);
}

TEST(GWindowEventsTest, EachTimerListenerCallStartsOneMoreTimer) {
    GWindow window(true);
    std::set<int> timersHeard;
    int heard = 0;
    auto listener = [&](GEvent event) {
        heard++;
        EXPECT_EQ(event.getEventType(), TIMER_TICKED);
        // The Qt event is valid only during this call, so the timer id is copied out at once. Two
        // different ids prove that two timers are running.
        timersHeard.insert(static_cast<QTimerEvent*>(event.getInternalEvent())->timerId());
    };
    window.setTimerListener(5, listener);
    window.setTimerListener(7.9, listener);
    EXPECT_TRUE(waitUntil([&] { return timersHeard.size() == 2; }));
    EXPECT_TRUE(qtWindow(window)->timerExists());

    // Removing the listener leaves the timers running: the counter still sees ticks while the
    // heard count stands still.
    window.removeTimerListener();
    int heardBefore = 0;
    // Read on the GUI thread, where the listener increments it, so no call can be halfway through.
    onGui([&] { heardBefore = heard; });
    TickCounter counter(window.getWidget());
    EXPECT_TRUE(waitUntil([&] { return counter.ticks >= 4; }));
    onGui([&] { EXPECT_EQ(heard, heardBefore); });
    stopTimers(window.getWidget());
}

TEST(GWindowEventsTest, TimerIdsAreKeptUntilStopped) {
    GWindow window(false);
    _Internal_QMainWindow* qt = qtWindow(window);
    onGui([qt] {
        EXPECT_FALSE(qt->timerExists());
        int first = qt->timerStart(1000);
        int second = qt->timerStart(1000);
        EXPECT_TRUE(qt->timerExists(first));
        qt->timerStop();
        // Without an id, timerStop ends the timer with the lowest id. Min and max are used because
        // ids need not rise in the order the timers were started.
        EXPECT_FALSE(qt->timerExists(std::min(first, second)));
        EXPECT_TRUE(qt->timerExists(std::max(first, second)));
        qt->timerStop(std::max(first, second));
        EXPECT_FALSE(qt->timerExists());
    });
}

TEST(GWindowEventsTest, DisabledOrHiddenWindowsFireNothing) {
    GWindow window(true);
    EventLog log;
    window.setWindowListener(log.listener());
    // The mask lets window events into the queue, so the empty queue at the end shows that they
    // did not go there instead of to the listener.
    GEventQueue::instance()->setEventMask(WINDOW_EVENT);
    window.setEventsEnabled(false);
    window.minimize();
    window.setCloseOperation(GWindow::CLOSE_DO_NOTHING);
    window.close();
    EXPECT_TRUE(log.names.empty());

    window.setEventsEnabled(true);
    // The window was minimized while events were off, so this is a real state change and gives the
    // only name in the log. Maximizing and closing after hide() stay silent.
    window.restore();
    window.hide();
    window.maximize();
    window.close();
    EXPECT_EQ(log.names, (Names{"restore"}));
    GEvent queued = GEventQueue::instance()->getNextEvent(WINDOW_EVENT);
    // The queue is shared by the whole process, so the mask is put back for later tests.
    GEventQueue::instance()->setEventMask(0);
    EXPECT_EQ(queued.getEventType(), NULL_TYPE);
}

TEST(GWindowEventsTest, ADestroyedWindowsQtWindowFiresNothingAndDoesNotFail) {
    auto window = std::make_unique<GWindow>(true);
    int heard = 0;
    window->setWindowListener([&heard] { heard++; });
    window->setMouseListener([&heard] { heard++; });
    window->setTimerListener(1, [&heard] { heard++; });
    QWidget* qt = window->getWidget();
    QWidget* canvas = window->getCanvas()->getWidget();
    window.reset();
    int heardAtEnd = 0;
    // The 1 ms timer may have ticked before the reset, so later counts are compared with this
    // value and not with zero.
    onGui([&] { heardAtEnd = heard; });

    TickCounter counter(qt);
    onGui([&] {
        qt->resize(222, 111);
        qt->setWindowState(Qt::WindowMinimized);
    });
    sendMouse(canvas, QEvent::MouseButtonPress, 3, 3, Qt::LeftButton, Qt::LeftButton);
    // The ticks prove that the orphaned Qt window still receives timer events, so the unchanged
    // count means they are dropped.
    EXPECT_TRUE(waitUntil([&] { return counter.ticks >= 2; }));
    onGui([&] { qt->close(); });
    EXPECT_FALSE(qt->isVisible());
    onGui([&] { EXPECT_EQ(heard, heardAtEnd); });
    stopTimers(qt);
}

TEST(GWindowEventsTest, KeyPressesReachTheSubclassHook) {
    KeyHookWindow window;
    sendKey(window.getWidget(), QEvent::KeyPress, Qt::Key_Q, "q");
    EXPECT_EQ(window.keys, (std::vector<int>{Qt::Key_Q}));
}

TEST(GWindowEventsTest, AfterTheWindowIsGoneItsCanvasPaintsNoFreedObject) {
    auto window = std::make_unique<GWindow>(true);
    auto rect = std::make_unique<GRect>(10, 10, 50, 50);
    rect->setFilled(true);
    window->add(rect.get());
    QWidget* canvas = window->getCanvas()->getWidget();
    window.reset();
    rect.reset();
    // repaint() paints at once, inside this call, so a canvas that still referred to the destroyed
    // rectangle would fail here and not at some later time.
    onGui([canvas] { canvas->repaint(); });
    SUCCEED();
}
