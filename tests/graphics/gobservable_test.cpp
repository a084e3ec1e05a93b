/*
 * Checks how events travel from a source to a listener or, when none is registered, to the shared
 * event queue. fireEvent stamps the source on the event and calls the listener for its name;
 * without one, the event is queued only if the queue's mask includes its class. fireGEvent first
 * turns a Qt event into a GEvent and then follows the same path. The fixture resets the queue
 * around each test, and the threaded tests cover waiting for events and changing listeners while
 * events are being fired.
 */
#include "graphics/gobservable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <atomic>
#include <memory>
#include <regex>
#include <thread>

#include "collections/errormessage.h"
#include "graphics/geventqueue.h"
#include "graphics/gthread.h"
#include "system/error.h"

namespace {

// Supplies the type name that toString writes in front of the object's address.
class TestObservable : public GObservable {
public:
    std::string getType() const override { return "TestObservable"; }
};

// Each test starts with the event queue empty and its mask at 0.
class GObservableTest : public ::testing::Test {
protected:
    // The queue is a single shared instance, so events or a mask left by one test would reach the
    // next.
    void SetUp() override {
        GEventQueue::instance()->getNextEvent(0x7FF0);
        // This must follow getNextEvent, which leaves its own argument behind as the queue's mask.
        GEventQueue::instance()->setEventMask(0);
    }

    void TearDown() override { SetUp(); }

    // The last event a listener on "name" received.
    std::shared_ptr<GEvent> listen(const std::string& name) {
        // The listener and the test share this event, so it stays valid whichever lets go first.
        // Until something fires it holds a default GEvent.
        auto received = std::make_shared<GEvent>();
        observable.setEventListener(name, [received](GEvent event) { *received = event; });
        return received;
    }

    TestObservable observable;
};

} // namespace

TEST_F(GObservableTest, SecondListenerReplacesFirst) {
    int first = 0;
    int second = 0;
    // Listeners with and without a GEvent parameter share one slot per name, so either form
    // replaces the other. The test swaps in both directions.
    observable.setEventListener("click", [&first](GEvent) { first++; });
    observable.setEventListener("click", [&second] { second++; });
    GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
    observable.fireEvent(click);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    observable.setEventListener("click", [&first](GEvent) { first++; });
    observable.fireEvent(click);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(GObservableTest, ListenerGetsEventWithSource) {
    auto received = listen("mousepress");
    GEvent event(MOUSE_EVENT, MOUSE_PRESSED, "mousepress", nullptr);
    event.setX(7);
    observable.fireEvent(event);
    // fireEvent works on the caller's own event, so the source shows up here as well as in the
    // listener's copy.
    EXPECT_EQ(event.getSource(), &observable);
    EXPECT_EQ(received->getSource(), &observable);
    EXPECT_EQ(received->getX(), 7);
}

TEST_F(GObservableTest, RegistrationQueries) {
    observable.setEventListeners({"keypress", "keyrelease", "keytype"}, [] {});
    EXPECT_TRUE(observable.hasEventListener("keyrelease"));
    // A name that was never registered may be in the list and is passed over.
    observable.removeEventListeners({"keypress", "keytype", "nothing"});
    EXPECT_FALSE(observable.hasEventListener("keypress"));
    EXPECT_TRUE(observable.hasEventListener("keyrelease"));
    observable.setEventListeners({"a", "b"}, [](GEvent) {});
    observable.clearEventListeners();
    EXPECT_FALSE(observable.hasEventListener("a"));
    EXPECT_FALSE(observable.hasEventListener("keyrelease"));
}

TEST_F(GObservableTest, DisabledEventsAreDropped) {
    int calls = 0;
    observable.setEventListener("click", [&calls] { calls++; });
    observable.setEventsEnabled(false);
    EXPECT_FALSE(observable.eventsEnabled());
    GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
    observable.fireEvent(click);
    EXPECT_EQ(calls, 0);
    // The event is dropped before its source is set, so it stays null.
    EXPECT_EQ(click.getSource(), nullptr);
}

TEST_F(GObservableTest, ListenerMayRemoveItselfWhileRunning) {
    auto text = std::make_shared<std::string>("still here");
    std::string seen;
    observable.setEventListener("click", [this, text, &seen] {
        observable.removeEventListener("click");
        observable.setEventListener("click", [] {});
        seen = *text;
    });
    // The listener's capture is now the only owner of the string. If fireEvent ran the stored
    // function in place, removing the listener from inside would destroy that capture before the
    // string is read.
    text.reset();
    GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
    observable.fireEvent(click);
    EXPECT_EQ(seen, "still here");
}

TEST_F(GObservableTest, AcceptingEventsByNameAndMask) {
    // One question put to an object with no listeners: may an event of this name pass while the
    // queue has this mask?
    struct Case {
        const char* name;
        int mask;
        bool accepted;
    };
    const Case cases[] = {
        {"mousepress", MOUSE_EVENT, true},
        {"mousepress", KEY_EVENT, false},
        {"mousepress", 0, false},
        {"click", SCROLL_EVENT, true},
        {"click", 0, false},
        {"linkclick", HYPERLINK_EVENT, true},
        {"keytype", KEY_EVENT, true},
        {"timer", TIMER_EVENT, true},
        {"windowclose", ACTION_EVENT, false},
        {"tableupdate", TABLE_EVENT, true},
        {"changed", CHANGE_EVENT, true},
        {"actionperformed", ACTION_EVENT, true},
        {"serverrequest", SERVER_EVENT, true},
    };
    for (const Case& c : cases) {
        GEventQueue::instance()->setEventMask(c.mask);
        EXPECT_EQ(observable.isAcceptingEvent(c.name), c.accepted)
            << c.name << " with mask " << c.mask;
    }
    // With an empty mask, the listener alone makes the event acceptable. Asking by class below
    // looks only at the mask, so the same listener does not help there.
    GEventQueue::instance()->setEventMask(0);
    observable.setEventListener("mousepress", [] {});
    EXPECT_TRUE(observable.isAcceptingEvent("mousepress"));
    EXPECT_TRUE(
        observable.isAcceptingEvent(GEvent(MOUSE_EVENT, MOUSE_PRESSED, "mousepress", nullptr)));
    EXPECT_FALSE(observable.isAcceptingEvent(MOUSE_EVENT));
}

TEST_F(GObservableTest, EventsWithoutListenerQueueOnlyWhenMasked) {
    GEvent mouse(MOUSE_EVENT, MOUSE_PRESSED, "mousepress", nullptr);
    // With neither a listener nor a matching mask the event is discarded, not kept for a later
    // request.
    observable.fireEvent(mouse);
    EXPECT_EQ(GEventQueue::instance()->getNextEvent(MOUSE_EVENT).getEventClass(), NULL_EVENT);

    QEvent qtEvent(QEvent::MouseButtonPress);
    mouse.setInternalEvent(&qtEvent);
    observable.fireEvent(mouse);
    GEvent key(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
    observable.fireEvent(key);
    // Setting the mask does not bring back the events fired above. Only the two fired after it are
    // queued.
    GEventQueue::instance()->setEventMask(MOUSE_EVENT | KEY_EVENT);
    observable.fireEvent(mouse);
    observable.fireEvent(key);

    GEvent next = getNextEvent(KEY_EVENT);
    EXPECT_EQ(next.getEventType(), KEY_PRESSED);
    EXPECT_EQ(next.getSource(), &observable);
    // The mouse event was queued ahead of the key event, but asking for a key event discarded it,
    // so a null event comes back instead.
    GEvent none = getNextEvent(MOUSE_EVENT);
    EXPECT_EQ(GEvent::classToString(none.getEventClass()), "NULL_EVENT");
    EXPECT_EQ(GEvent::typeToString(none.getEventType()), "NULL_TYPE");
    EXPECT_EQ(none.getName(), "");
    EXPECT_EQ(none.getSource(), nullptr);
    // Each getNextEvent call replaces the mask, so the earlier combination with KEY_EVENT is gone.
    EXPECT_EQ(GEventQueue::instance()->getEventMask(), MOUSE_EVENT);
}

TEST_F(GObservableTest, QueuedEventsForgetTheQtEvent) {
    GEventQueue::instance()->setEventMask(MOUSE_EVENT);
    QEvent qtEvent(QEvent::MouseButtonPress);
    GEvent mouse(MOUSE_EVENT, MOUSE_PRESSED, "mousepress", nullptr);
    mouse.setInternalEvent(&qtEvent);
    observable.fireEvent(mouse);
    // A Qt event lives only while it is being delivered, so a queued GEvent must not keep a
    // pointer to it. A listener runs during delivery and does receive the pointer.
    EXPECT_EQ(getNextEvent(MOUSE_EVENT).getInternalEvent(), nullptr);
}

TEST_F(GObservableTest, WaitingThreadReceivesEventFromGuiThread) {
    GEventQueue::instance()->setEventMask(MOUSE_EVENT);
    // The events are fired on the GUI thread while this thread blocks in waitForClick. The move
    // arrives first and has to be skipped.
    GThread::runOnQtGuiThreadAsync([this] {
        GEvent move(MOUSE_EVENT, MOUSE_MOVED, "mousemove", nullptr);
        observable.fireEvent(move);
        GEvent click(MOUSE_EVENT, MOUSE_CLICKED, "click", nullptr);
        observable.fireEvent(click);
    });
    GEvent click = waitForClick();
    EXPECT_EQ(click.getEventType(), MOUSE_CLICKED);
    EXPECT_EQ(click.getSource(), &observable);
}

TEST_F(GObservableTest, QtEventsBecomeLibraryEvents) {
    auto key = listen("keypress");
    // Qt::Key_A has the value 65, the code of 'A', and Shift appears as modifier 1.
    QKeyEvent qtKey(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    observable.fireGEvent(&qtKey, KEY_PRESSED, "keypress");
    EXPECT_EQ(key->getEventClass(), KEY_EVENT);
    EXPECT_EQ(key->getKeyCode(), 65);
    EXPECT_EQ(key->getKeyChar(), 'A');
    EXPECT_EQ(key->getModifiers(), 1);
    EXPECT_EQ(key->getInternalEvent(), &qtKey);

    auto mouse = listen("mouserelease");
    // The position is given in whole pixels, so (3.2, 4.2) arrives as (3, 4). The wheel event
    // further down keeps its fractions.
    QMouseEvent qtMouse(QEvent::MouseButtonRelease, QPointF(3.2, 4.2), Qt::RightButton,
                        Qt::RightButton, Qt::ControlModifier);
    observable.fireGEvent(&qtMouse, MOUSE_RELEASED, "mouserelease", "act");
    EXPECT_EQ(mouse->getEventType(), MOUSE_RELEASED);
    EXPECT_EQ(mouse->getButton(), 2);
    EXPECT_EQ(mouse->getX(), 3);
    EXPECT_EQ(mouse->getY(), 4);
    EXPECT_TRUE(mouse->isCtrlKeyDown());
    EXPECT_EQ(mouse->getActionCommand(), "act");

    auto wheel = listen("mousewheeldown");
    // A wheel event carries the set of buttons held down: left is 1 and middle is 4, which
    // together give 5.
    QWheelEvent qtWheel(QPointF(1.5, 2.5), QPointF(1.5, 2.5), QPoint(), QPoint(0, -120),
                        Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier, Qt::NoScrollPhase,
                        false);
    observable.fireGEvent(&qtWheel, MOUSE_WHEEL_DOWN, "mousewheeldown");
    EXPECT_EQ(wheel->getButton(), 5);
    EXPECT_EQ(wheel->getX(), 1.5);
    EXPECT_EQ(wheel->getY(), 2.5);

    auto timer = listen("timer");
    QTimerEvent qtTimer(1);
    // A timer event ignores the type and name passed in, so it reaches the listener on "timer".
    observable.fireGEvent(&qtTimer, MOUSE_CLICKED, "whatever");
    EXPECT_EQ(timer->getEventType(), TIMER_TICKED);
    EXPECT_EQ(timer->getName(), "timer");

    auto resize = listen("resize");
    QResizeEvent qtResize(QSize(2, 2), QSize(1, 1));
    // The type passed in is ignored here too: a resize event is always reported as WINDOW_RESIZED.
    observable.fireGEvent(&qtResize, WINDOW_CLOSED, "resize");
    EXPECT_EQ(resize->getEventClass(), WINDOW_EVENT);
    EXPECT_EQ(resize->getEventType(), WINDOW_RESIZED);
}

TEST_F(GObservableTest, NullQtEventIsRefused) {
    EXPECT_THAT(messageOf([this] {
                    // The cast selects the key event overload, as a bare nullptr would fit
                    // several.
                    observable.fireGEvent(static_cast<QKeyEvent*>(nullptr), KEY_PRESSED,
                                          "keypress");
                }),
                ::testing::StartsWith("GObservable::fireGEvent:  event"));
}

TEST_F(GObservableTest, TextFormAndThreadCheck) {
    EXPECT_TRUE(std::regex_match(observable.toString(), std::regex("TestObservable@0x[0-9a-f]+")));
    // The test body does not run on the GUI thread, so the check throws here. The same call made
    // through runOnQtGuiThread has to pass.
    EXPECT_THROW(observable.ensureThreadSafety("TestObservable::change"), ErrorException);
    GThread::runOnQtGuiThread([this] { observable.ensureThreadSafety("TestObservable::change"); });
}

// One thread keeps registering and removing while another keeps firing.
TEST_F(GObservableTest, RegistrationWhileFiringFromAnotherThread) {
    // Both variables are atomic because the two threads use them at the same time.
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    std::thread firing([&] {
        while (!done) {
            GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
            observable.fireEvent(click);
        }
    });
    for (int i = 0; i < 2000; i++) {
        observable.setEventListener("click", [&calls] { calls++; });
        observable.removeEventListener("click");
    }
    // One listener stays registered after the loop. Without it the wait below might never end, as
    // every earlier listener may have been removed before it was called.
    observable.setEventListener("click", [&calls] { calls++; });
    while (calls == 0) {
        std::this_thread::yield();
    }
    // The flag must be set before join, or the firing thread would loop for ever. Joining also
    // ensures the thread is finished before the locals it refers to go away.
    done = true;
    firing.join();
    EXPECT_GT(calls, 0);
}
