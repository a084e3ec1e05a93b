/*
 * Tests a top-level window through its public methods and, where those do not tell enough, through
 * the Qt main window behind it. A window holds a border pane whose center is normally a canvas;
 * shapes, drawing and positioned labels go to that canvas, while other widgets go into regions of
 * the pane. Most tests use a hidden window, and those about events, window state or placement show
 * one. Placement and titles depend on the window system, so these tests poll for the result and
 * are skipped where no X server is in use.
 */
#include "graphics/gwindow.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <memory>
#include <thread>

#include "collections/errormessage.h"
#include "graphics/gcanvas.h"
#include "graphics/gcontainer.h"
#include "graphics/glabel.h"
#include "graphics/gshapes.h"
#include "graphics/gtext.h"
#include "windowtesting.h"

namespace {

// Neither cast is checked. They rely on the window's widget being a QMainWindow whose central
// widget is the container that holds the regions.
_Internal_QContainer* contentPane(const GWindow& window) {
    return static_cast<_Internal_QContainer*>(
        static_cast<QMainWindow*>(window.getWidget())->centralWidget());
}

// Asks the pane which widgets it has placed, because a canvas can still exist and be returned by
// getCanvas() when it is no longer in the center.
bool inCenter(const GWindow& window, QWidget* widget) {
    return contentPane(window)->regionContains(widget, GContainer::REGION_CENTER);
}

// The window's legacy title property, which window managers and tools such as
// xdotool read, as the X server holds it.
std::string legacyTitleOnServer(const GWindow& window) {
    // A separate process is asked, since Qt would only return its own copy of the title. trimmed()
    // removes the final newline so that callers can compare the whole line. If xprop cannot run,
    // the result is empty and matches no title.
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.getWidget()->winId()), "WM_NAME"});
    xprop.waitForFinished();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed().toStdString();
}

} // namespace

TEST(GWindowTest, AHiddenWindowAlreadyHasItsCanvasSized) {
    GWindow standard(false);
    EXPECT_EQ(standard.getCanvasSize(), GDimension(500, 300));
    EXPECT_EQ(standard.getSize(), GDimension(500, 300));
    EXPECT_FALSE(standard.isVisible());

    // Each dimension is truncated first and then replaced by its default if it is 0. So 0.9
    // becomes 0 and then 500, while the height of 10 beside it is kept.
    GWindow zero(0, 0, false);
    EXPECT_EQ(zero.getCanvasSize(), GDimension(500, 300));
    GWindow thin(0.9, 10, false);
    EXPECT_EQ(thin.getCanvasSize(), GDimension(500, 10));
    GWindow sized(320.7, 240.2, false);
    EXPECT_EQ(sized.getCanvasSize(), GDimension(320, 240));
}

TEST(GWindowTest, ANegativeSizeFailsBeforeAnyWindowExists) {
    // Gives the last window a known value. A constructor that failed only after registering its
    // window would change it.
    GWindow before(false);
    QWidget* last = GWindow::getLastWindow();
    EXPECT_EQ(messageOf([] { GWindow(-1, 10, true); }),
              "GWindow::constructor:  width must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([] { GWindow(10, -2, true); }),
              "GWindow::constructor:  height must be non-negative but was -2.000000");
    EXPECT_EQ(GWindow::getLastWindow(), last);
}

TEST(GWindowTest, IsBuiltCompleteAroundABorderPaneWithACanvas) {
    GWindow window(false);
    QWidget* qtWindow = window.getWidget();
    // Even a hidden window becomes the last window, the one that new interactors go into.
    EXPECT_EQ(GWindow::getLastWindow(), qtWindow);
    EXPECT_EQ(window.getType(), "GWindow");
    EXPECT_EQ(qtWindow->objectName(), "_Internal_QMainWindow");
    EXPECT_TRUE(qtWindow->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(window.getCloseOperation(), GWindow::CLOSE_DISPOSE);
    EXPECT_TRUE(window.isResizable());
    EXPECT_FALSE(window.hasToolbar());

    _Internal_QContainer* pane = contentPane(window);
    EXPECT_EQ(pane->getLayoutType(), GContainer::LAYOUT_BORDER);
    ASSERT_NE(window.getCanvas(), nullptr);
    EXPECT_TRUE(inCenter(window, window.getCanvas()->getWidget()));
    EXPECT_EQ(window.getCanvas()->getBackgroundInt(), 0xFFFFFF);
    EXPECT_EQ(window.getPreferredSize(), GDimension(500, 300));
}

TEST(GWindowTest, DestroyingTheWindowObjectLeavesItsQtWindowOnScreen) {
    auto window = std::make_unique<GWindow>(true);
    QWidget* qtWindow = window->getWidget();
    ASSERT_EQ(GWindow::getLastWindow(), qtWindow);
    // The Qt window is not owned by the GWindow: it stays visible and the raw pointer stays valid.
    // Only the record of the last window is cleared, so new interactors no longer go into it.
    window.reset();
    EXPECT_EQ(GWindow::getLastWindow(), nullptr);
    EXPECT_TRUE(qtWindow->isVisible());
}

TEST(GWindowTest, StringToRegionTestsNorthSouthWestEastInTurn) {
    struct Case {
        std::string text;
        GWindow::Region region;
    };
    // The first match wins, which decides mixed names: "Top Left" is north because north is tested
    // before west. "lower-right" is east, as "lower" does not count as south. Case and outer
    // blanks are ignored, and text that matches nothing, even empty text, gives the center.
    for (const Case& c : std::vector<Case>{{"  NORTH  ", GWindow::REGION_NORTH},
                                           {"top", GWindow::REGION_NORTH},
                                           {"Top Left", GWindow::REGION_NORTH},
                                           {"bottom-left", GWindow::REGION_SOUTH},
                                           {"left", GWindow::REGION_WEST},
                                           {"lower-right", GWindow::REGION_EAST},
                                           {"", GWindow::REGION_CENTER},
                                           {"center", GWindow::REGION_CENTER},
                                           {"middle", GWindow::REGION_CENTER}}) {
        EXPECT_EQ(GWindow::stringToRegion(c.text), c.region) << c.text;
    }
}

TEST(GWindowTest, BoundsTestsExcludeTheFarEdges) {
    GWindow window(200, 100, false);
    // The bounds are half-open: 0 is inside, the width itself is not.
    EXPECT_TRUE(window.inBounds(0, 0));
    EXPECT_FALSE(window.inBounds(window.getWidth(), 0));
    EXPECT_FALSE(window.inBounds(-0.5, 0));
    // In a canvas of 200 by 100, (199, 99) is the last pixel inside. At (200, 50) the x alone puts
    // the point outside.
    EXPECT_TRUE(window.inCanvasBounds(199, 99));
    EXPECT_FALSE(window.inCanvasBounds(200, 50));
}

TEST(GWindowTest, APositionedLabelInTheCenterIsDrawnAsText) {
    GWindow window(false);
    GLabel placed("placed");
    // Setting a location before the label is added is what makes the window draw it as a text
    // object on the canvas. A label without one would take the canvas's place in the center.
    placed.setLocation(40, 50);
    window.add(&placed);
    ASSERT_EQ(window.getGObjectCount(), 1);
    EXPECT_EQ(window.getGObject(0), placed.getGText());
    EXPECT_EQ(window.getGObject(0)->getLocation(), GPoint(40, 50));
    EXPECT_TRUE(inCenter(window, window.getCanvas()->getWidget()));

    GLabel north("north");
    north.setLocation(1, 1);
    // Outside the center a label is placed as a widget even if it has a location, so the object
    // count stays at 1.
    window.addToRegion(&north, "north");
    EXPECT_TRUE(contentPane(window)->regionContains(north.getWidget(), GContainer::REGION_NORTH));
    EXPECT_EQ(window.getGObjectCount(), 1);

    // The caller passes the label, but what has to go is its text object on the canvas.
    window.removeFromRegion(&placed, GWindow::REGION_CENTER);
    EXPECT_EQ(window.getGObjectCount(), 0);
}

TEST(GWindowTest, AWidgetInTheCenterTakesThePlaceOfTheCanvas) {
    GWindow window(false);
    GLabel label("center widget");
    window.add(label);
    EXPECT_TRUE(inCenter(window, label.getWidget()));
    // The canvas leaves the center but is not destroyed: getCanvas() still returns it.
    EXPECT_FALSE(inCenter(window, window.getCanvas()->getWidget()));
}

TEST(GWindowTest, ClearEmptiesTheCanvasAndKeepsTheWidgets) {
    GWindow window(false);
    GLabel south("south");
    window.addToRegion(south, GWindow::REGION_SOUTH);
    // The canvas gets both kinds of content, an object and painted pixels, because clear() has to
    // remove both while leaving the south label alone.
    GRect rect(10, 10, 20, 20);
    window.add(rect);
    window.setColor("red");
    window.fillRect(0, 0, 5, 5);
    // ASSERT, because the check for white after clear() would prove nothing if the red had never
    // been painted.
    ASSERT_EQ(window.getCanvas()->getPixel(2, 2), 0xFF0000);

    window.clear();

    EXPECT_EQ(window.getGObjectCount(), 0);
    EXPECT_EQ(window.getCanvas()->getPixel(2, 2), 0xFFFFFF);
    EXPECT_TRUE(contentPane(window)->regionContains(south.getWidget(), GContainer::REGION_SOUTH));
}

TEST(GWindowTest, ObjectsAndDrawingLandOnTheCanvas) {
    GWindow window(false);
    GOval oval(0, 0, 10, 10);
    // Adding with coordinates moves the object itself. The oval then spans x 30 to 40 and y 40 to
    // 50, so (35, 45) is its middle.
    window.add(&oval, 30, 40);
    EXPECT_EQ(oval.getLocation(), GPoint(30, 40));
    EXPECT_EQ(window.getGObjectAt(35, 45), &oval);
    EXPECT_EQ(window.getGObject(0), &oval);
    window.remove(oval);
    EXPECT_EQ(window.getGObjectCount(), 0);

    window.setColor("blue");
    // The band covers y from 90 up to 110, so the pixel read at (250, 100) is well inside it and
    // away from its edges.
    window.fillRect(0, 90, 500, 20);
    EXPECT_EQ(window.getCanvas()->getPixel(250, 100), 0x0000FF);
    window.clearCanvasPixels();
    EXPECT_EQ(window.getCanvas()->getPixel(250, 100), 0xFFFFFF);
}

TEST(GWindowTest, CanvasPixelsSaveAndLoad) {
    // Removes its folder and the saved picture when it goes out of scope, even if a check fails.
    QTemporaryDir dir;
    std::string file = QDir(dir.path()).filePath("canvas.png").toStdString();
    GWindow window(40, 30, false);
    window.setColor("green");
    window.fillRect(0, 0, 40, 30);
    // Read back from the canvas so that the test does not depend on which shade "green" names.
    int green = window.getCanvas()->getPixel(20, 15);
    window.saveCanvasPixels(file);
    // The canvas must be white before loading; otherwise the last check would pass even if
    // loadCanvasPixels did nothing.
    window.clearCanvas();
    ASSERT_EQ(window.getCanvas()->getPixel(20, 15), 0xFFFFFF);
    window.loadCanvasPixels(file);
    EXPECT_EQ(window.getCanvas()->getPixel(20, 15), green);
}

TEST(GWindowTest, MouseAndKeyListenersGoToTheCanvas) {
    GWindow window(true);
    EventLog log;
    window.setMouseListener(log.listener());
    window.setKeyListener(log.listener());
    QWidget* canvas = window.getCanvas()->getWidget();
    // Key events go to the widget that has the focus, so the canvas must both accept focus and
    // hold it for the window's key listener to hear typing.
    EXPECT_EQ(canvas->focusPolicy(), Qt::StrongFocus);
    QWidget* focused = nullptr;
    onGui([&] { focused = window.getWidget()->focusWidget(); });
    EXPECT_EQ(focused, canvas);

    sendMouse(canvas, QEvent::MouseButtonPress, 12, 34, Qt::LeftButton, Qt::LeftButton);
    sendKey(canvas, QEvent::KeyPress, Qt::Key_K, "k");

    ASSERT_EQ(log.names, (std::vector<std::string>{"mousepress", "keypress"}));
    EXPECT_EQ(log.events[0].getX(), 12);
    EXPECT_EQ(log.events[0].getY(), 34);
    EXPECT_EQ(log.events[1].getKeyChar(), 'k');
    EXPECT_TRUE(log.allOnGuiThread);

    window.removeMouseListener();
    window.removeKeyListener();
    sendMouse(canvas, QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    sendKey(canvas, QEvent::KeyPress, Qt::Key_K, "k");
    // Still the two events from before: neither the press nor the key was logged after the
    // listeners were removed.
    EXPECT_EQ(log.names.size(), 2u);

    int clicks = 0;
    window.setClickListener([&clicks] { clicks++; });
    // The release alone produces the click; no press is sent first. The last argument is the set
    // of buttons still held, which is empty after a release.
    sendMouse(canvas, QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    window.removeClickListener();
}

TEST(GWindowTest, CanvasSizeAndPackFollowTheRegions) {
    GWindow window(300, 200, false);
    EXPECT_EQ(window.getCanvasSize(), GDimension(300, 200));
    GLabel north("a north label");
    window.addToRegion(&north, GWindow::REGION_NORTH);
    // Sizes the canvas and not the window, so the window has to be taller than 150 to fit the
    // label's row as well.
    window.setCanvasSize(GDimension(250, 150));
    EXPECT_EQ(window.getCanvasSize(), GDimension(250, 150));
    EXPECT_GT(window.getHeight(), 150);
    EXPECT_GT(window.getRegionHeight(GWindow::REGION_NORTH), 0);
    EXPECT_EQ(window.getRegionWidth("north"), window.getWidth());

    // Changes the width only; the height of 150 from the call before must survive.
    window.setCanvasWidth(260);
    EXPECT_EQ(window.getCanvasSize(), GDimension(260, 150));
}

TEST(GWindowTest, ResizableChangesOnlyWhenTheFlagChanges) {
    GWindow window(300, 200, false);
    QWidget* qtWindow = window.getWidget();
    QSize maximum = qtWindow->maximumSize();
    // The window is already resizable, so this must do nothing. A real change from fixed to
    // resizable sets the maximum to the screen size, as the end of the test shows, so the maximum
    // would differ here if the call were not skipped.
    window.setResizable(true);
    EXPECT_EQ(qtWindow->maximumSize(), maximum);

    window.setResizable(false);
    EXPECT_FALSE(window.isResizable());
    // A fixed window has equal minimum and maximum sizes. setSize still works on it and moves the
    // limits along.
    EXPECT_EQ(qtWindow->minimumSize(), QSize(300, 200));
    EXPECT_EQ(qtWindow->maximumSize(), QSize(300, 200));
    window.setSize(320, 210);
    EXPECT_EQ(qtWindow->maximumSize(), QSize(320, 210));

    window.setResizable(true);
    GDimension screen = GWindow::getScreenSize();
    EXPECT_EQ(qtWindow->maximumSize(),
              QSize(static_cast<int>(screen.width), static_cast<int>(screen.height)));
}

TEST(GWindowTest, RestoreLeavesFullScreenToo) {
    GWindow window(true);
    // Full screen is set directly on the Qt window, on the GUI thread. isMaximized() counts it as
    // maximized, so restore() has to clear that state too.
    onGui([&] { window.getWidget()->setWindowState(Qt::WindowFullScreen); });
    EXPECT_TRUE(window.isMaximized());
    window.restore();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(window.isMinimized());
    window.minimize();
    EXPECT_TRUE(window.isMinimized());
}

// An idle program's new title reaches the X server at once, in both title properties.
TEST(GWindowTest, ANewTitleReachesTheWindowSystem) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server";
    }
    GWindow window(200, 100, true);
    // The title is to change on a window already on screen, so wait until it is exposed; a title
    // set earlier could arrive merely as part of showing the window.
    ASSERT_TRUE(waitUntil([&] { return window.getWidget()->windowHandle()->isExposed(); }));
    // The second title checks that a later change also arrives, not just the first.
    for (const char* title : {"Tiles [Completed]", "Board"}) {
        window.setTitle(title);
        std::string expected = std::string("WM_NAME(STRING) = \"") + title + "\"";
        // The request travels to another process, so its arrival has no fixed time. Each title
        // gets up to 10 seconds with a pause of 50 ms between tries. A timeout does not fail here;
        // the EXPECT after the loop reads once more and reports the difference.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (legacyTitleOnServer(window) != expected &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(legacyTitleOnServer(window), expected);
    }
}

TEST(GWindowTest, TitleIconAndBackground) {
    GWindow window(false);
    window.setTitle("Tiles");
    EXPECT_EQ(window.getTitle(), "Tiles");
    window.setWindowTitle("Board");
    EXPECT_EQ(window.getTitle(), "Board");

    // A file that does not exist raises no error and leaves the window without an icon.
    window.setWindowIcon("no/such/icon.png");
    EXPECT_TRUE(window.getWidget()->windowIcon().isNull());
    QTemporaryDir dir;
    std::string file = QDir(dir.path()).filePath("icon.png").toStdString();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // Stops here if the picture cannot be written, so that a full disk is not mistaken for a fault
    // in setWindowIcon.
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    window.setWindowIcon(file);
    EXPECT_FALSE(window.getWidget()->windowIcon().isNull());

    // One call colors both the window and its canvas.
    window.setBackground("yellow");
    EXPECT_EQ(window.getCanvas()->getBackgroundInt(), 0xFFFF00);
    EXPECT_EQ(window.getBackgroundInt(), 0xFFFF00);
}

TEST(GWindowTest, MisuseIsReportedWithTheOperationsName) {
    GWindow window(false);
    // The null pointers are typed because a bare nullptr would fit both the GObject and the
    // GInteractor overloads, and the call would not compile.
    GObject* noObject = nullptr;
    GInteractor* noInteractor = nullptr;
    EXPECT_EQ(messageOf([&] { window.add(noObject); }), "GWindow::add:  value must be non-null");
    EXPECT_EQ(messageOf([&] { window.add(noInteractor, 1, 2); }),
              "GWindow::add:  value must be non-null");
    EXPECT_EQ(messageOf([&] { window.remove(noObject); }),
              "GWindow::remove:  value must be non-null");
    EXPECT_EQ(messageOf([&] { window.remove(noInteractor); }),
              "GWindow::remove:  value must be non-null");
    EXPECT_EQ(messageOf([&] { window.addToRegion(noInteractor, "east"); }),
              "GWindow::addToRegion:  value must be non-null");
    EXPECT_EQ(messageOf([&] { window.removeFromRegion(noInteractor, "east"); }),
              "GWindow::removeFromRegion:  value must be non-null");
    // The integer is converted to double before it is checked, which is why the message shows
    // -1.000000.
    EXPECT_EQ(messageOf([&] { window.setSize(-1, 5); }),
              "GWindow::setSize:  width must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([&] { window.setCanvasSize(5, -1); }),
              "GWindow::setCanvasSize:  height must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([&] { window.pause(-1); }),
              "GWindow::pause:  milliseconds must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([&] { window.sleep(-2); }),
              "GWindow::sleep:  delay (ms) must be non-negative but was -2.000000");
    EXPECT_EQ(messageOf([&] { window.setTimerListener(-3, [] {}); }),
              "GWindow::setTimerListener:  delay (ms) must be non-negative but was -3.000000");
    // None of the rejected calls changed the window: it still has its default size.
    EXPECT_EQ(window.getSize(), GDimension(500, 300));
    // Zero is the lower limit and is allowed; PASSED is what messageOf returns when no error is
    // raised.
    EXPECT_EQ(messageOf([&] { window.pause(0); }), PASSED);
}

TEST(GWindowTest, CenterPlacesTheWindowInTheMiddleOfTheScreen) {
    if (!onX11()) {
        GTEST_SKIP() << "window placement needs an X server";
    }
    GWindow window(300, 200, true);
    window.center();
    GDimension screen = GWindow::getScreenSize();
    // Half the screen minus half the window. On a screen 1920 wide, a window of 300 would start at
    // 960 - 150 = 810.
    double x = screen.width / 2 - window.getWidth() / 2;
    double y = screen.height / 2 - window.getHeight() / 2;
    // The window system moves the window in its own time, so the position is polled instead of
    // read once.
    EXPECT_TRUE(waitUntil([&] { return window.getX() == static_cast<int>(x); }));
    EXPECT_EQ(window.getY(), static_cast<int>(y));
}

TEST(GWindowTest, LocationAndSizeAreTruncatedToWholePixels) {
    if (!onX11()) {
        GTEST_SKIP() << "window placement needs an X server";
    }
    GWindow window(200, 100, true);
    // Truncation is toward zero, not down: 10.9 gives 10 and -3.7 gives -3, where rounding down
    // would give -4.
    window.setLocation(10.9, -3.7);
    EXPECT_TRUE(waitUntil([&] { return window.getLocation() == GPoint(10, -3); }));
    window.setSize(300.6, 200.2);
    EXPECT_TRUE(waitUntil([&] { return window.getSize() == GDimension(300, 200); }));
    // Each setter must keep the other coordinate, or the pair (40, 30) would never appear.
    window.setX(40);
    window.setY(30);
    EXPECT_TRUE(waitUntil([&] { return window.getLocation() == GPoint(40, 30); }));
    // The constructor takes the position first and then the size.
    GWindow placed(5, 6, 100, 80, true);
    EXPECT_TRUE(waitUntil([&] { return placed.getLocation() == GPoint(5, 6); }));
}

TEST(GWindowTest, NewInteractorsGoInsideTheLastWindow) {
    GWindow window(false);
    GLabel label("inside");
    // The window is hidden and the label was never added to it, yet it is the label's parent. An
    // explicit parent, as for the container below, takes precedence over this default.
    EXPECT_EQ(label.getWidget()->parentWidget(), window.getWidget());
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL, window.getCanvas()->getWidget());
    EXPECT_EQ(container.getWidget()->parentWidget(), window.getCanvas()->getWidget());
}
