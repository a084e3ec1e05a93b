/*
 * Checks the behaviour that GInteractor gives its subclasses, using a minimal subclass whose
 * widget is a bare QWidget joined to the internal mixin. The probe makes and deletes its widget on
 * the GUI thread, while the tests mostly call setters from their own thread and then read the
 * result through a getter or straight from the Qt widget. A fake container pointer stands in where
 * visibility depends on being held by a container. Further tests cover listener names, event
 * delivery and the read and write lock offered to programs.
 */
#include "graphics/ginteractor.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "collections/errormessage.h"
#include "graphics/gcolor.h"
#include "graphics/gthread.h"
#include "graphics/guitesting.h"

namespace {

// Declared ahead because the widget keeps a pointer to its probe, while the probe's constructor
// needs the complete widget class.
class ProbeInteractor;

// The pattern's Qt side at its smallest: a plain widget with a back pointer.
class _Internal_QProbe : public QWidget, public _Internal_QWidget {
public:
    _Internal_QProbe(ProbeInteractor* probe, QWidget* parent) : QWidget(parent), _probe(probe) {}

    // The preferred size kept in the mixin wins over Qt's own hint. While hasPreferredSize() is
    // false, for example after setPreferredSize(50, -1), the plain QWidget hint is returned.
    QSize sizeHint() const override {
        return hasPreferredSize() ? getPreferredSize() : QWidget::sizeHint();
    }

    // Drops the link to the interactor. The pointer is not owning, so after this call the widget
    // can stay alive without pointing at a destroyed probe.
    void detach() override { _probe = nullptr; }

    ProbeInteractor* _probe;
};

// The type string is a constructor argument because the base consults getType(), both for default
// names and for choosing palette roles. The using declarations let the tests call these base
// members directly.
class ProbeInteractor : public GInteractor {
public:
    explicit ProbeInteractor(const std::string& type = "GProbe", QWidget* parent = nullptr)
        : _type(type) {
        // Qt requires widgets to be created on the GUI thread. Both members are set inside this
        // call, before setVisible(false) below needs a widget to work on.
        GThread::runOnQtGuiThread([this, parent] {
            _widget = new _Internal_QProbe(this, getInternalParent(parent));
            _guard = _widget;
        });
        setVisible(false);
    }

    ~ProbeInteractor() override {
        // A parent may already have deleted the widget.
        GThread::runOnQtGuiThread([this] { delete _guard.data(); });
    }

    std::string getType() const override { return _type; }
    QWidget* getWidget() const override { return _widget; }
    _Internal_QWidget* getInternalWidget() const override { return _widget; }

    using GInteractor::getActionEventType;
    using GInteractor::lockForRead;
    using GInteractor::lockForReadConst;
    using GInteractor::lockForWrite;
    using GInteractor::lockForWriteConst;
    using GInteractor::setContainer;
    using GInteractor::unlock;
    using GInteractor::unlockConst;

    _Internal_QProbe* _widget = nullptr;

private:
    // Qt sets this pointer to null when the widget is destroyed, whereas _widget would keep the
    // stale address. The destructor deletes through it, and deleting null does nothing, so the
    // widget is freed once whether or not a parent got there first.
    QPointer<_Internal_QProbe> _guard;
    std::string _type;
};

// Counts the change events Qt sends while a widget is changed, and those sent
// on a thread other than the GUI thread.
class ChangeWatcher : public QObject {
public:
    // Runs on whichever thread delivers the event, which is what lets it tell where a change was
    // made. Only the listed event types are counted, so paint or show events cannot inflate the
    // total.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ToolTipChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::Resize:
            changes++;
            changesElsewhere += GThread::iAmRunningOnTheQtGuiThread() ? 0 : 1;
            break;
        default:
            break;
        }
        // Returning false passes the event on to the widget; true would swallow it and alter the
        // behaviour being watched.
        return false;
    }

    int changes = 0;
    int changesElsewhere = 0;
};

// Containers are not built yet; the base only stores the pointer it is given.
GContainer* someContainer() {
    // The address of a static is unique and non-null, which is enough for a test that asks whether
    // a container is set. Nothing may be called through the pointer, since no GContainer lives
    // there.
    static int placeholder;
    return reinterpret_cast<GContainer*>(&placeholder);
}

} // namespace

// The two probes are built back to back because the second ID is expected to be exactly one
// higher. An interactor created between them would break that. Setting an empty name brings back
// the default, which is the type, an underscore and the ID.
TEST(InteractorTest, NumbersAndDefaultNames) {
    ProbeInteractor first;
    ProbeInteractor second;
    EXPECT_GT(first.getID(), 0);
    EXPECT_EQ(second.getID(), first.getID() + 1);
    EXPECT_EQ(first.getName(), "GProbe_" + std::to_string(first.getID()));
    first.setName("probe");
    EXPECT_EQ(first.getName(), "probe");
    first.setName("");
    EXPECT_EQ(first.getName(), "GProbe_" + std::to_string(first.getID()));
}

TEST(InteractorTest, FixedAnswersOfTheBase) {
    ProbeInteractor probe;
    EXPECT_EQ(probe.getMnemonic(), '?');
    EXPECT_EQ(probe.getAccelerator(), "");
    EXPECT_EQ(probe.getActionEventType(), "click");
    probe.setIcon("icon.png", false);
    EXPECT_EQ(probe.getIcon(), "icon.png");
    // In these cases a hyphen turns into a plus when it follows a modifier word. In the last one
    // it follows Q, so the text comes back unchanged.
    EXPECT_EQ(GInteractor::normalizeAccelerator("Ctrl-Alt-Q"), "Ctrl+Alt+Q");
    EXPECT_EQ(GInteractor::normalizeAccelerator("Command-Shift-Meta-S"), "Command+Shift+Meta+S");
    EXPECT_EQ(GInteractor::normalizeAccelerator("Q-Alt"), "Q-Alt");
}

// Follows one probe through the states that decide visibility. A Qt parent alone is not enough:
// without a container, setVisible(true) leaves the probe hidden.
TEST(InteractorTest, HiddenUntilAContainerHoldsIt) {
    QWidget* parent = nullptr;
    onGui([&parent] { parent = new QWidget; });
    ProbeInteractor probe("GProbe", parent);
    EXPECT_FALSE(probe.isVisible());
    EXPECT_EQ(probe.getWidget()->parentWidget(), parent);

    probe.setVisible(true);
    EXPECT_FALSE(probe.isVisible());

    // The parent has to be on screen first, because Qt reports a child as visible only when its
    // ancestors are shown too.
    showWidget(parent);
    probe.setContainer(someContainer());
    probe.setVisible(true);
    EXPECT_TRUE(probe.isVisible());
    EXPECT_TRUE(probe.eventsEnabled());
    probe.setVisible(false);
    EXPECT_FALSE(probe.isVisible());

    probe.setVisible(true);
    // Losing the container hides the widget and also takes it out of its Qt parent. Deleting the
    // parent at the end therefore does not delete the probe's widget with it.
    probe.setContainer(nullptr);
    EXPECT_FALSE(probe.isVisible());
    EXPECT_EQ(probe.getWidget()->parentWidget(), nullptr);
    probe.setVisible(true);
    EXPECT_FALSE(probe.isVisible());
    onGui([parent] { delete parent; });
}

TEST(InteractorTest, SizeChecksAndGeometry) {
    ProbeInteractor probe;
    EXPECT_EQ(messageOf([&] { probe.setSize(-1, 5); }),
              "GInteractor::setSize:  width must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([&] { probe.setSize(5, -2); }),
              "GInteractor::setSize:  height must be non-negative but was -2.000000");
    EXPECT_EQ(messageOf([&] { probe.setHeight(-5); }),
              "GInteractor::setHeight:  height must be non-negative but was -5.000000");
    EXPECT_EQ(messageOf([&] { probe.setMinimumSize(-3, 1); }),
              "GInteractor::setMinimumSize:  width must be non-negative but was -3.000000");
    EXPECT_EQ(messageOf([&] { probe.setPreferredSize(1, -4); }),
              "GInteractor::setPreferredSize:  height must be non-negative but was -4.000000");
    EXPECT_EQ(messageOf([&] { probe.setWidth(-5); }), PASSED);

    // Fractions are cut off, not rounded: 3.9 becomes 3 and 40.7 becomes 40.
    probe.setBounds(3.9, 4.2, 40.7, 20.1);
    EXPECT_EQ(probe.getBounds(), GRectangle(3, 4, 40, 20));
    probe.setLocation(7, 8);
    EXPECT_EQ(probe.getLocation(), GPoint(7, 8));
    EXPECT_EQ(probe.getSize(), GDimension(40, 20));
    probe.setX(11);
    probe.setY(12);
    EXPECT_EQ(probe.getLocation(), GPoint(11, 12));
    // Setting a size pins the widget's minimum and maximum to the same 30 by 10, so a Qt layout
    // cannot stretch or shrink it afterwards.
    probe.setSize(30, 10);
    EXPECT_EQ(probe.getSize(), GDimension(30, 10));
    EXPECT_EQ(probe.getWidget()->minimumSize(), QSize(30, 10));
    EXPECT_EQ(probe.getWidget()->maximumSize(), QSize(30, 10));

    // The right edge is exclusive: with width 30, x = 29.5 is inside and x = 30 is outside. The
    // value -0.5 must be compared as it is, since cutting it to 0 first would put it inside.
    EXPECT_FALSE(probe.inBounds(30, 0));
    EXPECT_TRUE(probe.inBounds(29, 0));
    EXPECT_TRUE(probe.inBounds(29.5, 9.9));
    EXPECT_FALSE(probe.inBounds(-0.5, 0.0));
}

// The minimum set here is stored beside the widget and must not reach QWidget::minimumSize(). An
// unset minimum reads as -1 by -1, while an unset preferred size falls back to Qt's hint.
TEST(InteractorTest, MinimumAndPreferredSizesLiveInTheMixin) {
    ProbeInteractor probe;
    const QSize qtMinimum = probe.getWidget()->minimumSize();
    const QSize qtHint = probe.getWidget()->sizeHint();
    EXPECT_EQ(probe.getMinimumSize(), GDimension(-1, -1));
    probe.setMinimumSize(30, 20);
    EXPECT_EQ(probe.getMinimumSize(), GDimension(30, 20));
    EXPECT_EQ(probe.getWidget()->minimumSize(), qtMinimum);

    EXPECT_EQ(probe.getPreferredSize(), GDimension(qtHint.width(), qtHint.height()));
    probe.setPreferredSize(100.9, 40);
    EXPECT_EQ(probe.getWidget()->sizeHint(), QSize(100, 40));
    EXPECT_EQ(probe.getPreferredWidth(), 100);
    // Changing one dimension keeps the other, so the width stays at the 100 that 100.9 was cut to.
    probe.setPreferredHeight(55);
    EXPECT_EQ(probe.getPreferredSize(), GDimension(100, 55));

    // One negative dimension leaves the preferred size unset.
    onGui([&probe] { probe.getInternalWidget()->setPreferredSize(50, -1); });
    EXPECT_EQ(probe.getWidget()->sizeHint(), qtHint);
}

// A colour text with eight hex digits carries its alpha in the first two, so #80FF0000 is red with
// alpha 0x80. The integer overload ignores the top byte: 0x7F00FF00 gives fully opaque green.
TEST(InteractorTest, ColorsKeepAlphaOnlyFromAlphaTexts) {
    ProbeInteractor probe;
    auto background = [&probe] {
        return probe.getWidget()->palette().color(probe.getWidget()->backgroundRole());
    };
    probe.setBackground("#80FF0000");
    EXPECT_EQ(background(), QColor(255, 0, 0, 0x80));
    // Without this flag Qt may leave the background role unpainted, and the palette change would
    // not show.
    EXPECT_TRUE(probe.getWidget()->autoFillBackground());
    probe.setBackground("red");
    EXPECT_EQ(background(), QColor(255, 0, 0, 255));
    probe.setBackground(0x7F00FF00);
    EXPECT_EQ(background(), QColor(0, 255, 0, 255));
    EXPECT_EQ(probe.getBackgroundInt(), 0x00FF00);
    EXPECT_EQ(probe.getBackground(), GColor::convertRGBToColor(0x00FF00));

    probe.setColor("blue");
    EXPECT_EQ(probe.getForegroundInt(), 0x0000FF);
    EXPECT_EQ(probe.getColorInt(), 0x0000FF);
    probe.setForeground("#400000FF");
    EXPECT_EQ(probe.getWidget()->palette().color(probe.getWidget()->foregroundRole()).alpha(),
              0x40);
}

// Each row says which palette roles should take the background colour for that type, besides the
// widget's own background role. The comparison must come out false as well as true, so a colour
// spreading to an unlisted role fails the test.
TEST(InteractorTest, BackgroundRolesByType) {
    struct Case {
        std::string type;
        bool base;
        bool button;
    };
    for (const Case& c : {Case{"GChooser", true, true}, Case{"GTextArea", true, false},
                          Case{"GBrowserPane", true, false}, Case{"GProbe", false, false}}) {
        SCOPED_TRACE(c.type);
        ProbeInteractor probe(c.type);
        const QPalette before = probe.getWidget()->palette();
        probe.setBackground(0x123456);
        const QPalette after = probe.getWidget()->palette();
        const QColor color(0x12, 0x34, 0x56);
        EXPECT_EQ(after.color(QPalette::Base) == color, c.base);
        EXPECT_EQ(after.color(QPalette::Active, QPalette::Button) == color, c.button);
        EXPECT_EQ(after.color(QPalette::Inactive, QPalette::Button) == color, c.button);
        // The disabled button colour must stay as it was before the call, even for the type whose
        // active and inactive button colours change.
        EXPECT_EQ(after.color(QPalette::Disabled, QPalette::Button),
                  before.color(QPalette::Disabled, QPalette::Button));
    }
}

TEST(InteractorTest, ChangesRunOnTheGuiThread) {
    ProbeInteractor probe;
    // The watcher lives on the GUI thread, where Qt sends the widget's events.
    std::unique_ptr<ChangeWatcher> watcher;
    // The filter is installed before the first setter so that no event is missed. An event filter
    // must live on the same thread as the object it watches.
    onGui([&] {
        watcher = std::make_unique<ChangeWatcher>();
        probe._widget->installEventFilter(watcher.get());
    });
    probe.setEnabled(false);
    probe.setTooltip("tip");
    probe.setFont("Serif-bold-14");
    probe.setBackground("red");
    probe.setSize(20, 10);
    EXPECT_FALSE(probe.isEnabled());
    EXPECT_EQ(probe.getWidget()->toolTip(), "tip");
    EXPECT_EQ(probe.getWidget()->font().pointSize(), 14);
    EXPECT_TRUE(probe.getWidget()->font().bold());
    // Five setters run, yet four events are enough, because Qt holds back the resize event of a
    // hidden widget until it is shown.
    EXPECT_GE(watcher->changes, 4);
    EXPECT_EQ(watcher->changesElsewhere, 0);
    // The watcher is destroyed on the thread it belongs to, while the probe it filters still
    // exists.
    onGui([&] { watcher.reset(); });
}

// One mouse listener is registered under nine event names, and removing it must clear them all.
// The action listener is stored under the name from getActionEventType(), which is "click" here.
TEST(InteractorTest, ListenersByEventName) {
    ProbeInteractor probe;
    const std::vector<std::string> mouseNames = {"click",        "mousedrag",      "mouseenter",
                                                 "mouseexit",    "mousemove",      "mousepress",
                                                 "mouserelease", "mousewheeldown", "mousewheelup"};
    probe.setMouseListener([](GEvent) {});
    for (const std::string& name : mouseNames) {
        EXPECT_TRUE(probe.hasEventListener(name)) << name;
    }
    probe.removeMouseListener();
    for (const std::string& name : mouseNames) {
        EXPECT_FALSE(probe.hasEventListener(name)) << name;
    }

    probe.setKeyListener([] {});
    for (const char* name : {"keypress", "keyrelease", "keytype"}) {
        EXPECT_TRUE(probe.hasEventListener(name)) << name;
    }
    probe.removeKeyListener();
    EXPECT_FALSE(probe.hasEventListener("keytype"));

    probe.setDoubleClickListener([] {});
    EXPECT_TRUE(probe.hasEventListener("doubleclick"));
    probe.removeDoubleClickListener();
    EXPECT_FALSE(probe.hasEventListener("doubleclick"));

    probe.setActionListener([](GEvent) {});
    EXPECT_TRUE(probe.hasEventListener("click"));
    probe.removeActionListener();
    EXPECT_FALSE(probe.hasEventListener("click"));
}

TEST(InteractorTest, HiddenInteractorFiresNothing) {
    ProbeInteractor probe;
    int calls = 0;
    probe.setClickListener([&calls] { calls++; });
    GEvent click(MOUSE_EVENT, MOUSE_CLICKED, "click", &probe);
    // The probe has no container and is hidden, so the event is dropped before it reaches the
    // listener that was registered for it.
    onGui([&] { probe.fireEvent(click); });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(probe.eventsEnabled());
}

// Readers share the lock, a writer holds it alone, and one unlock serves both.
TEST(InteractorTest, LockForProgramsSharesReadsAndSerializesWrites) {
    ProbeInteractor probe;
    probe.lockForRead();
    // The second reader runs on another thread while this one still holds its read lock. If
    // readers excluded each other, join() would never return.
    std::thread([&probe] {
        probe.lockForReadConst();
        probe.unlockConst();
    }).join();
    probe.unlock();

    std::atomic<int> readersIn{0};
    probe.lockForWrite();
    std::thread reader([&] {
        probe.lockForReadConst();
        readersIn++;
        probe.unlockConst();
    });
    // Holds whether or not the reader thread has started yet, because this thread still has the
    // write lock.
    EXPECT_EQ(readersIn, 0);
    // The unlock must come before the join; in the other order the reader would wait for the lock
    // and this thread for the reader.
    probe.unlock();
    reader.join();
    EXPECT_EQ(readersIn, 1);

    std::thread([&probe] {
        probe.lockForWriteConst();
        probe.unlockConst();
    }).join();
    // Gets through only if unlockConst() on the other thread really released its write lock.
    probe.lockForWrite();
    probe.unlock();
}
