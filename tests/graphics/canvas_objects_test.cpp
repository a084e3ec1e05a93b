/*
 * Checks GCanvas in two ways. Plain tests call its methods directly for backgrounds, shapes,
 * drawing state and size, and compare some results with the Qt widget. CanvasEventTest sends
 * made-up Qt events to a shown widget and compares the names in the EventLog, where order matters.
 * Events can also end up in the GEventQueue, which is one shared instance, so the fixture resets
 * its mask before and after each test and tests that read the queue set their own.
 */
#include "graphics/gcanvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <memory>
#include <sstream>

#include "collections/errormessage.h"
#include "graphics/gcolor.h"
#include "graphics/geventqueue.h"
#include "graphics/gshapes.h"
#include "graphics/guitesting.h"

namespace {

// A shown canvas with one log listening under the given names.
class CanvasEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue outlives a single test, so an event or mask left by an earlier one could
        // otherwise be mistaken for a result of this canvas.
        GEventQueue::instance()->getNextEvent(0x7FF0);
        GEventQueue::instance()->setEventMask(0);
        canvas = std::make_unique<GCanvas>(100, 80, 0xFFFFFF);
        // Fetched once and kept, so that a test can go on sending events to the widget after
        // resetting the canvas.
        widget = canvas->getWidget();
        showWidget(widget);
    }

    void TearDown() override {
        // Repeats the steps from SetUp so that a mask set by a test doesn't reach the tests that
        // run after it.
        GEventQueue::instance()->getNextEvent(0x7FF0);
        GEventQueue::instance()->setEventMask(0);
    }

    void listen(std::initializer_list<std::string> names) {
        // One listener serves all the names, so the log shows the order in which different kinds
        // of events fire.
        canvas->setEventListeners(names, log.listener());
    }

    std::unique_ptr<GCanvas> canvas;
    // Stays valid after canvas.reset(); a test that resets the canvas has to delete the widget
    // itself.
    QWidget* widget = nullptr;
    EventLog log;
};

} // namespace

TEST(CanvasTest, PlainCanvasStartsHiddenAndWhite) {
    GCanvas canvas;
    EXPECT_EQ(canvas.getBackgroundInt(), 0xFFFFFF);
    EXPECT_EQ(canvas.getBackground(), "white");
    EXPECT_EQ(canvas.getType(), "GCanvas");
    EXPECT_EQ(canvas.getFilename(), "");
    EXPECT_FALSE(canvas.isVisible());
    EXPECT_EQ(canvas.getWidget()->objectName().toStdString(),
              "_Internal_QCanvas_" + std::to_string(canvas.getID()));
    EXPECT_EQ(canvas.getName(), "GCanvas_" + std::to_string(canvas.getID()));
    // Both getters must lead to the same object; the cast brings the QWidget pointer to the type
    // the other getter is compared in.
    EXPECT_EQ(canvas.getInternalWidget(), dynamic_cast<_Internal_QWidget*>(canvas.getWidget()));
    // Without tracking, Qt reports mouse moves only while a button is held, and plain mousemove
    // events would be lost.
    EXPECT_TRUE(canvas.getWidget()->hasMouseTracking());
    EXPECT_EQ(canvas.getWidget()->focusPolicy(), Qt::NoFocus);
}

TEST(CanvasTest, BackgroundOfEachConstructor) {
    GCanvas black(30, 20, 0);
    EXPECT_EQ(black.getSize(), GDimension(30, 20));
    EXPECT_EQ(black.getBackground(), "black");
    // The colour was given as 0 without alpha, yet the pixel is opaque: 0x000000 reads back as
    // 0xFF000000. The cast is needed because that literal doesn't fit in a signed int.
    EXPECT_EQ(black.getPixelARGB(0, 0), static_cast<int>(0xFF000000));

    GCanvas red(30, 20, 0xFF0000);
    // The last pixel of a 30 by 20 canvas, so the background must fill it to the far corner.
    EXPECT_EQ(red.getPixelARGB(29, 19), static_cast<int>(0xFFFF0000));

    GCanvas named(30, 20, "RED");
    // The name is not kept as typed: "RED" comes back as the library's own name for 0xFF0000.
    EXPECT_EQ(named.getBackground(), GColor::convertRGBToColor(0xFF0000));
    EXPECT_EQ(named.getBackgroundInt(), 0xFF0000);

    GCanvas translucent(30, 20, "#80112233");
    EXPECT_EQ(translucent.getBackground(), "#80112233");
    // The alpha byte 0x80 is kept in the number, while the opaque red above reads as 0xFF0000 with
    // no alpha.
    EXPECT_EQ(translucent.getBackgroundInt(), static_cast<int>(0x80112233));

    GCanvas argbValue(30, 20, static_cast<int>(0x80112233));
    EXPECT_EQ(argbValue.getBackground(), GColor::convertARGBToColor(static_cast<int>(0x80112233)));
}

TEST(CanvasTest, StreamThatIsNoImage) {
    std::istringstream input("not an image");
    // The constructor has to throw; messageOf hands back the error's text for the comparison.
    EXPECT_EQ(messageOf([&] { GCanvas canvas(input); }),
              "GCanvas::constructor: could not load image from input stream");
}

TEST(CanvasTest, StreamImageGivesSizeAndName) {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(0xFF00FF00);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Saving opens the buffer for writing by itself, and the PNG bytes land in the byte array.
    image.save(&buffer, "PNG");
    std::istringstream input(bytes.toStdString());
    GCanvas canvas(input);
    EXPECT_EQ(canvas.getSize(), GDimension(6, 4));
    // A stream has no file name, so a fixed text takes its place.
    EXPECT_EQ(canvas.getFilename(), "std::istream data");
    // The far corner of the 6 by 4 image; getPixel leaves out the alpha, so 0xFF00FF00 reads as
    // 0x00FF00.
    EXPECT_EQ(canvas.getPixel(5, 3), 0x00FF00);
}

TEST(CanvasTest, ObjectsAddRemoveAndQuery) {
    GCanvas canvas(50, 50, 0xFFFFFF);
    // The shapes live on the stack, so the canvas must not delete what it removes. They are also
    // destroyed before the canvas, which is empty again by the end of the test.
    GRect back(0, 0, 20, 20);
    GOval front(10, 10, 20, 20);
    canvas.add(back);
    // Adding with a position moves the shape itself, from (10, 10) to (5, 5).
    canvas.add(&front, 5, 5);
    // A second add of the same shape neither counts twice nor moves it to the end: the count stays
    // 2 and it keeps index 0.
    canvas.add(&back);
    EXPECT_EQ(canvas.getElementCount(), 2);
    EXPECT_EQ(canvas.getElement(0), &back);
    EXPECT_EQ(front.getLocation(), GPoint(5, 5));
    // Only the rectangle covers (2, 2), as the oval now starts at 5. Both end well short of (45,
    // 45), at 20 and 25.
    EXPECT_EQ(canvas.getElementAt(2, 2), &back);
    EXPECT_TRUE(canvas.contains(2, 2));
    EXPECT_FALSE(canvas.contains(45, 45));
    EXPECT_EQ(messageOf([&] { canvas.add(nullptr); }), "GCompound::add:  value must be non-null");

    GRect stranger(0, 0, 1, 1);
    // Removing a shape that was never added is quietly ignored.
    canvas.remove(stranger);
    EXPECT_EQ(canvas.getElementCount(), 2);
    canvas.remove(&back);
    EXPECT_EQ(canvas.getElementCount(), 1);
    canvas.removeAll();
    EXPECT_EQ(canvas.getElementCount(), 0);
    // Puts a shape back so that clearObjects has something to clear.
    canvas.add(back);
    canvas.clearObjects();
    EXPECT_EQ(canvas.getElementCount(), 0);
}

TEST(CanvasTest, ColorsAreDrawingStateNotPalette) {
    GCanvas canvas(10, 10, 0xFFFFFF);
    // Remembered before any colour changes, to show below that the foreground never reaches the
    // widget's palette.
    const QColor paletteText =
        canvas.getWidget()->palette().color(canvas.getWidget()->foregroundRole());
    canvas.setColor("RED");
    EXPECT_EQ(canvas.getColor(), GColor::convertRGBToColor(0xFF0000));
    // Setting the colour also sets the fill colour.
    EXPECT_EQ(canvas.getFillColor(), canvas.getColor());
    canvas.setForeground("#00FF00");
    EXPECT_EQ(canvas.getForegroundInt(), 0x00FF00);
    EXPECT_EQ(canvas.getWidget()->palette().color(canvas.getWidget()->foregroundRole()),
              paletteText);
    canvas.setFont("Serif-12");
    EXPECT_EQ(canvas.getFont(), "Serif-12");

    // The background differs from the foreground here: it does go into the widget's palette.
    canvas.setBackground("blue");
    EXPECT_EQ(canvas.getBackgroundInt(), 0x0000FF);
    EXPECT_EQ(canvas.getWidget()->palette().color(canvas.getWidget()->backgroundRole()),
              QColor(0, 0, 255));
}

// Qt gives focus only for a real (spontaneous) click, which QTest makes.
TEST(CanvasTest, ClickFocusesOnlyAfterAKeyListener) {
    GCanvas canvas(10, 10, 0xFFFFFF);
    QWidget* widget = canvas.getWidget();
    showWidget(widget);
    onGui([widget] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(widget->focusWidget(), nullptr);

    // Even an empty listener switches the focus policy, which is what lets the next click take the
    // focus.
    canvas.setKeyListener([] {});
    EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
    onGui([widget] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
    EXPECT_EQ(widget->focusWidget(), widget);
    canvas.removeKeyListener();
    // Removing the listener does not undo the policy, so the canvas can still take focus with no
    // key listener left.
    EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(canvas.hasEventListener("keypress"));
}

TEST(CanvasTest, SizeHintFollowsPreferredSize) {
    GCanvas canvas;
    canvas.setPreferredSize(120, 90);
    EXPECT_EQ(canvas.getWidget()->sizeHint(), QSize(120, 90));
    onGui([&canvas] {
        static_cast<_Internal_QCanvas*>(canvas.getWidget())->setCanvasSize(33.7, 44.2);
    });
    // Fractions are cut off, not rounded: 33.7 becomes 33, where rounding would give 34.
    EXPECT_EQ(canvas.getWidget()->minimumSize(), QSize(33, 44));
}

// The size is kept from resize events while the widget is shown and read on the
// GUI thread while it is hidden, where Qt resizes without telling the widget.
TEST(CanvasTest, SizeFollowsTheWidgetShownOrHidden) {
    GCanvas canvas(40, 30, 0xFFFFFF);
    QWidget* widget = canvas.getWidget();
    const auto resize = [widget](int width, int height) {
        onGui([=] { widget->setFixedSize(width, height); });
    };
    // Tests the size at its edges. For 70 by 20 the pixel (69, 19) must exist and be white, while
    // (70, 0) and (0, 20) are the first ones outside and must throw.
    const auto checkSize = [&canvas](int width, int height) {
        EXPECT_EQ(canvas.getSize(), GDimension(width, height));
        EXPECT_EQ(canvas.getPixel(width - 1, height - 1), 0xFFFFFF);
        EXPECT_THROW(canvas.getPixel(width, 0), ErrorException);
        EXPECT_THROW(canvas.setPixel(0, height, 0), ErrorException);
    };
    // Covers a widget not yet shown, then shown, then hidden again. Each step uses a new size, so
    // a stale one would be noticed.
    resize(70, 20);
    checkSize(70, 20);
    showWidget(widget);
    resize(80, 45);
    checkSize(80, 45);
    onGui([widget] { widget->hide(); });
    resize(50, 25);
    checkSize(50, 25);
}

TEST_F(CanvasEventTest, ClickWithoutMoving) {
    canvas->setMouseListener(log.listener());
    sendMouse(widget, QEvent::MouseButtonPress, 5, 6, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 5, 6, Qt::LeftButton, Qt::NoButton);
    // The click is reported after the release, not in place of it.
    EXPECT_EQ(log.names, (std::vector<std::string>{"mousepress", "mouserelease", "click"}));
    EXPECT_TRUE(log.allOnGuiThread);
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].getEventType(), MOUSE_PRESSED);
    EXPECT_EQ(log.events[0].getX(), 5);
    EXPECT_EQ(log.events[0].getY(), 6);
    EXPECT_EQ(log.events[0].getButton(), 1);
    EXPECT_EQ(log.events[2].getEventType(), MOUSE_CLICKED);
    EXPECT_EQ(log.events[2].getSource(), static_cast<GObservable*>(canvas.get()));
}

TEST_F(CanvasEventTest, DragFiresMovePairsAndAClick) {
    canvas->setMouseListener(log.listener());
    sendMouse(widget, QEvent::MouseButtonPress, 5, 5, Qt::LeftButton, Qt::LeftButton);
    // The last two arguments are the button that changed and the buttons held. A move changes
    // none, and the held left button is what makes it a drag.
    sendMouse(widget, QEvent::MouseMove, 8, 5, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, 12, 5, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 12, 5, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"mousepress", "mousemove", "mousedrag", "mousemove",
                                        "mousedrag", "mouserelease", "click"}));
    // Each move gives a mousemove and then a mousedrag, so index 4 is the second drag, at x = 12.
    // A click still follows the release although the pointer went from 5 to 12.
    EXPECT_EQ(log.events[4].getEventType(), MOUSE_DRAGGED);
    EXPECT_EQ(log.events[4].getX(), 12);
}

TEST_F(CanvasEventTest, DragListenerAloneStillFiresMoveToTheQueue) {
    listen({"mousedrag"});
    // Lets mouse events into the queue, which the fixture had shut off with a zero mask.
    GEventQueue::instance()->setEventMask(MOUSE_EVENT);
    sendMouse(widget, QEvent::MouseMove, 8, 5, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.names.empty());
    // Taking the event out also matters for the last check, which must see the second move and not
    // this one.
    GEvent queuedWithoutButton = GEventQueue::instance()->getNextEvent(MOUSE_EVENT);
    EXPECT_EQ(queuedWithoutButton.getName(), "mousemove");

    sendMouse(widget, QEvent::MouseMove, 9, 5, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(log.names, std::vector<std::string>{"mousedrag"});
    EXPECT_EQ(GEventQueue::instance()->getNextEvent(MOUSE_EVENT).getName(), "mousemove");
}

TEST_F(CanvasEventTest, MoveWithNothingListeningFiresNothing) {
    listen({"click"});
    // The queue takes only key events and the canvas listens only for clicks, so nobody wants the
    // move.
    GEventQueue::instance()->setEventMask(KEY_EVENT);
    sendMouse(widget, QEvent::MouseMove, 8, 5, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(log.names.empty());
    // With nothing queued, the call returns an event of type NULL_TYPE.
    EXPECT_EQ(GEventQueue::instance()->getNextEvent(MOUSE_EVENT).getEventType(), NULL_TYPE);
}

TEST_F(CanvasEventTest, WheelDirectionsAndSideways) {
    canvas->setMouseListener(log.listener());
    sendWheel(widget, QPoint(0, -120));
    sendWheel(widget, QPoint(0, 120));
    // A sideways turn has no vertical part and must add nothing to the log.
    sendWheel(widget, QPoint(120, 0));
    EXPECT_EQ(log.names, (std::vector<std::string>{"mousewheeldown", "mousewheelup"}));
    EXPECT_EQ(log.events[0].getEventType(), MOUSE_WHEEL_DOWN);
    EXPECT_EQ(log.events[1].getEventType(), MOUSE_WHEEL_UP);
}

TEST_F(CanvasEventTest, EnterAndLeave) {
    canvas->setMouseListener(log.listener());
    sendPlain(widget, QEvent::Enter);
    sendPlain(widget, QEvent::Leave);
    EXPECT_EQ(log.names, (std::vector<std::string>{"mouseenter", "mouseexit"}));
    EXPECT_EQ(log.events[1].getEventType(), MOUSE_EXITED);
}

TEST_F(CanvasEventTest, KeysTypeAfterRelease) {
    canvas->setKeyListener(log.listener());
    sendKey(widget, QEvent::KeyPress, Qt::Key_A, "a");
    sendKey(widget, QEvent::KeyRelease, Qt::Key_A, "a");
    // Qt has no typed event of its own; the canvas adds keytype, and only once the key has been
    // released.
    EXPECT_EQ(log.names, (std::vector<std::string>{"keypress", "keyrelease", "keytype"}));
    EXPECT_EQ(log.events[2].getEventType(), KEY_TYPED);
    EXPECT_EQ(log.events[0].getKeyChar(), 'a');
    EXPECT_TRUE(log.allOnGuiThread);
}

TEST_F(CanvasEventTest, DoubleClickIsBuiltByHand) {
    int emitted = 0;
    onGui([&] {
        // Connects to the widget's signal directly, to show that it is emitted even when the
        // canvas has no listener.
        QObject::connect(static_cast<_Internal_QCanvas*>(widget), &_Internal_QCanvas::doubleClicked,
                         [&emitted] { emitted++; });
    });
    sendMouse(widget, QEvent::MouseButtonDblClick, 3, 4, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(emitted, 1);
    EXPECT_TRUE(log.names.empty());

    canvas->setActionCommand("twice");
    listen({"mousepress", "doubleclick"});
    sendMouse(widget, QEvent::MouseButtonDblClick, 3, 4, Qt::LeftButton, Qt::LeftButton);
    // The connection made above is still in place, so the count covers both double clicks.
    EXPECT_EQ(emitted, 2);
    // One Qt double-click event gives both names, the press first, though no separate press was
    // sent.
    EXPECT_EQ(log.names, (std::vector<std::string>{"mousepress", "doubleclick"}));
    const GEvent& doubleClick = log.events[1];
    EXPECT_EQ(doubleClick.getEventClass(), MOUSE_EVENT);
    EXPECT_EQ(doubleClick.getEventType(), MOUSE_DOUBLE_CLICKED);
    EXPECT_EQ(doubleClick.getActionCommand(), "twice");
    EXPECT_EQ(doubleClick.getX(), 3);
    EXPECT_EQ(doubleClick.getY(), 4);
    EXPECT_EQ(doubleClick.getButton(), 1);
}

TEST_F(CanvasEventTest, DestroyedCanvasFiresNothing) {
    canvas->setMouseListener(log.listener());
    canvas->setKeyListener(log.listener());
    // Only the canvas goes; the widget lives on, and events of several kinds are sent to it below.
    canvas.reset();
    sendMouse(widget, QEvent::MouseButtonPress, 5, 5, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 5, 5, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, 5, 5, Qt::LeftButton, Qt::LeftButton);
    sendKey(widget, QEvent::KeyPress, Qt::Key_A, "a");
    sendWheel(widget, QPoint(0, 120));
    // Forces a paint at once, so the drawing code also runs without its canvas.
    onGui([this] { widget->repaint(); });
    EXPECT_TRUE(log.names.empty());
    onGui([this] { delete widget; });
}

TEST_F(CanvasEventTest, HiddenCanvasFiresNothing) {
    canvas->setMouseListener(log.listener());
    // Hides the Qt widget directly and not through the canvas, whose listeners must stay silent
    // all the same.
    onGui([this] { widget->hide(); });
    sendMouse(widget, QEvent::MouseButtonPress, 5, 5, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(log.names.empty());
}
