/*
 * Checks how a window's size follows its border regions. The constructor's width and height are
 * the canvas's minimum: a region that does not fit makes the window grow, and removing it gives
 * back the space the window itself added. Sizes set by the program or the user are kept. Each test
 * changes a region, waits in settledLayout until the sizes stop matching the old state, and then
 * checks the returned layout, printing it when a check fails.
 */
#include "graphics/gwindow.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/gbutton.h"
#include "graphics/gcanvas.h"
#include "graphics/glabel.h"
#include "windowtesting.h"

// Found by the test printer next to QSize itself.
static std::ostream& operator<<(std::ostream& out, const QSize& size) {
    return out << size.width() << " x " << size.height();
}

namespace {

// One consistent reading of a window's size, its canvas and its border regions.
struct Layout {
    QSize window, canvas, north, south, west, east;
};

// Lives in the same unnamed namespace as Layout, where the test framework's lookup by argument
// type finds it.
std::ostream& operator<<(std::ostream& out, const Layout& layout) {
    return out << "window " << layout.window << ", canvas " << layout.canvas << ", north "
               << layout.north << ", south " << layout.south << ", west " << layout.west
               << ", east " << layout.east;
}

// The casts drop any fraction.
QSize toQSize(const GDimension& size) {
    return QSize(static_cast<int>(size.width), static_cast<int>(size.height));
}

Layout layoutOf(const GWindow& window) {
    Layout layout;
    // All six sizes are read in one GUI call, so no resize can fall between them and mix an old
    // window size with a new canvas size.
    onGui([&] {
        layout.window = toQSize(window.getSize());
        layout.canvas = toQSize(window.getCanvasSize());
        layout.north = toQSize(window.getRegionSize(GWindow::REGION_NORTH));
        layout.south = toQSize(window.getRegionSize(GWindow::REGION_SOUTH));
        layout.west = toQSize(window.getRegionSize(GWindow::REGION_WEST));
        layout.east = toQSize(window.getRegionSize(GWindow::REGION_EAST));
    });
    return layout;
}

// The canvas and the regions fill the window exactly, the canvas is at least
// its minimum, and the window is no larger than that needs.
bool fitsAround(const Layout& layout, const QSize& minimum) {
    // For a 300 x 100 minimum, a north region 30 high needs a window 130 high. The sums leave out
    // the menu bar, so a window with one does not pass.
    return layout.canvas.width() >= minimum.width() && layout.canvas.height() >= minimum.height() &&
           layout.window.width() ==
               layout.west.width() + layout.canvas.width() + layout.east.width() &&
           layout.window.height() ==
               layout.north.height() + layout.canvas.height() + layout.south.height();
}

// Waits out the window system's answers to earlier resizes (a real X server).
Layout settledLayout(const GWindow& window, const std::function<bool(const Layout&)>& expected) {
    // The result of the wait is ignored on purpose: after a timeout the caller still gets the
    // current layout, and its own checks fail with the actual sizes.
    waitUntil([&] { return expected(layoutOf(window)); });
    return layoutOf(window);
}

// The preferred size depends on font and style, so tests use it as a lower bound instead of fixed
// pixel numbers.
QSize hintOf(const GInteractor& interactor) {
    QSize hint;
    onGui([&] { hint = interactor.getWidget()->sizeHint(); });
    return hint;
}

// The canvas size most tests ask for, and so the minimum the canvas must keep.
const QSize CANVAS(300, 100);

} // namespace

TEST(GWindowSizingTest, EachBorderRegionGrowsTheWindowAndGivesTheSpaceBack) {
    struct Case {
        GWindow::Region region;
        bool visible;
    };
    // Shown and hidden windows are both covered, since a hidden one has no window system to answer
    // its resizes.
    for (const Case& c : std::vector<Case>{{GWindow::REGION_NORTH, true},
                                           {GWindow::REGION_SOUTH, true},
                                           {GWindow::REGION_WEST, true},
                                           {GWindow::REGION_EAST, true},
                                           {GWindow::REGION_NORTH, false},
                                           {GWindow::REGION_WEST, false}}) {
        SCOPED_TRACE("region " + std::to_string(c.region) + (c.visible ? " shown" : " hidden"));
        GWindow window(CANVAS.width(), CANVAS.height(), c.visible);
        GButton button("A button");
        window.addToRegion(button, c.region);

        Layout filled = settledLayout(window, [](const Layout& l) { return l.canvas == CANVAS; });
        EXPECT_EQ(filled.canvas, CANVAS) << filled;
        EXPECT_TRUE(fitsAround(filled, CANVAS)) << filled;
        // West and east may change only the width, north and south only the height; the other
        // dimension must stay exactly as asked.
        bool horizontal = c.region == GWindow::REGION_WEST || c.region == GWindow::REGION_EAST;
        if (horizontal) {
            // At least, not exactly, because a region may add margins around the button.
            EXPECT_GE(filled.window.width(), CANVAS.width() + hintOf(button).width()) << filled;
            EXPECT_EQ(filled.window.height(), CANVAS.height()) << filled;
        } else {
            EXPECT_GE(filled.window.height(), CANVAS.height() + hintOf(button).height()) << filled;
            EXPECT_EQ(filled.window.width(), CANVAS.width()) << filled;
        }

        window.removeFromRegion(button, c.region);
        // With the region empty, the window must return to the canvas size alone.
        Layout emptied = settledLayout(window, [](const Layout& l) { return l.window == CANVAS; });
        EXPECT_EQ(emptied.window, CANVAS) << emptied;
        EXPECT_EQ(emptied.canvas, CANVAS) << emptied;
    }
}

TEST(GWindowSizingTest, SeveralInteractorsInEveryRegionLeaveTheCanvasItsMinimum) {
    GWindow window(CANVAS.width(), CANVAS.height(), true);
    // The window is given references to the buttons, so each is held by pointer and keeps its
    // address when the vector grows.
    std::vector<std::unique_ptr<GButton>> buttons;
    auto place = [&](GWindow::Region region, int count) {
        for (int i = 0; i < count; i++) {
            buttons.push_back(std::make_unique<GButton>("Button " + std::to_string(i)));
            window.addToRegion(*buttons.back(), region);
        }
    };
    GLabel title("A title across the top");
    window.addToRegion(title, GWindow::REGION_NORTH);
    // The order of these calls fixes the indices used below: south is 0 to 2, east is 3 and west
    // is 4 to 7.
    place(GWindow::REGION_SOUTH, 3);
    place(GWindow::REGION_EAST, 1);
    // A column of four buttons is taller than the canvas asked.
    place(GWindow::REGION_WEST, 4);

    Layout full = settledLayout(window, [](const Layout& l) { return fitsAround(l, CANVAS); });
    EXPECT_TRUE(fitsAround(full, CANVAS)) << full;
    EXPECT_EQ(full.canvas.width(), CANVAS.width()) << full;
    // Sums the west column's preferred heights. If each button wanted 30, the column would need
    // 120, and the canvas beside it would have to be at least 120 high instead of 100.
    int columnHeight = 0;
    for (size_t i = 4; i < 8; i++) {
        columnHeight += hintOf(*buttons[i]).height();
        int height = 0;
        onGui([&] { height = buttons[i]->getWidget()->height(); });
        EXPECT_GE(height, hintOf(*buttons[i]).height()) << "west button " << i - 4;
    }
    EXPECT_GE(full.canvas.height(), columnHeight) << full;
    // The three south buttons stand in a row, so their widths add up.
    EXPECT_GE(full.south.width(), hintOf(*buttons[0]).width() * 3) << full;

    // Two south buttons and the whole west column go; the rest stays.
    window.removeFromRegion(*buttons[0], GWindow::REGION_SOUTH);
    // remove() is given no region and has to find the button's region itself.
    window.remove(*buttons[1]);
    window.clearRegion(GWindow::REGION_WEST);
    // The narrower south region is part of the condition so that a layout from before the removals
    // is not accepted. One south button, the title and the east button remain.
    Layout fewer = settledLayout(window, [&](const Layout& l) {
        return l.canvas == CANVAS && l.west.width() == 0 && l.south.width() < full.south.width();
    });
    EXPECT_EQ(fewer.canvas, CANVAS) << fewer;
    EXPECT_TRUE(fitsAround(fewer, CANVAS)) << fewer;
    EXPECT_EQ(fewer.west.width(), 0) << fewer;
    EXPECT_GT(fewer.east.width(), 0) << fewer;
    EXPECT_LT(fewer.window.width(), full.window.width()) << fewer;
    EXPECT_LT(fewer.window.height(), full.window.height()) << fewer;

    // Clearing the last regions one after another must bring the window back to the bare canvas,
    // with no leftover growth from the earlier steps.
    window.clearRegion(GWindow::REGION_NORTH);
    window.clearRegion(GWindow::REGION_SOUTH);
    window.clearRegion(GWindow::REGION_EAST);
    Layout empty = settledLayout(window, [](const Layout& l) { return l.window == CANVAS; });
    EXPECT_EQ(empty.window, CANVAS) << empty;
    EXPECT_EQ(empty.canvas, CANVAS) << empty;
}

TEST(GWindowSizingTest, ARowWiderThanTheCanvasWidensTheWindowUntilItGoes) {
    GWindow window(100, 50, true);
    GLabel wide("A north label much wider than the small canvas below it");
    // Without a label wider than the canvas the rest of the test would prove nothing.
    ASSERT_GT(hintOf(wide).width(), 100);
    window.addToRegion(wide, GWindow::REGION_NORTH);
    Layout widened = settledLayout(window, [&](const Layout& l) {
        return l.window.width() >= hintOf(wide).width() && fitsAround(l, QSize(100, 50));
    });
    EXPECT_GE(widened.window.width(), hintOf(wide).width()) << widened;
    // The label's width must not affect the canvas height; only the north region adds to the
    // window's height.
    EXPECT_EQ(widened.canvas.height(), 50) << widened;
    EXPECT_TRUE(fitsAround(widened, QSize(100, 50))) << widened;

    window.removeFromRegion(wide, GWindow::REGION_NORTH);
    Layout narrow =
        settledLayout(window, [](const Layout& l) { return l.window == QSize(100, 50); });
    EXPECT_EQ(narrow.window, QSize(100, 50)) << narrow;
    EXPECT_EQ(narrow.canvas, QSize(100, 50)) << narrow;

    // A label whose text grows makes Qt itself widen the window to its new minimum.
    GLabel growing("Short");
    window.addToRegion(growing, GWindow::REGION_NORTH);
    growing.setText("A north label that grows much wider than the small canvas");
    // The growth must be seen before the label is removed, or the shrinking below could pass
    // without the window ever having widened.
    ASSERT_TRUE(waitUntil([&] { return window.getWidth() >= hintOf(growing).width(); }));
    window.removeFromRegion(growing, GWindow::REGION_NORTH);
    Layout narrowAgain =
        settledLayout(window, [](const Layout& l) { return l.window == QSize(100, 50); });
    EXPECT_EQ(narrowAgain.window, QSize(100, 50)) << narrowAgain;
}

TEST(GWindowSizingTest, AWindowTheProgramMadeLargerKeepsItsSize) {
    GWindow window(CANVAS.width(), CANVAS.height(), true);
    // Larger than the canvas needs, so there is spare room for a region.
    window.setSize(600, 400);
    GButton south("South");
    window.addToRegion(south, GWindow::REGION_SOUTH);
    Layout added = settledLayout(window, [](const Layout& l) {
        return l.window == QSize(600, 400) && l.south.height() > 0;
    });
    EXPECT_EQ(added.window, QSize(600, 400)) << added;
    // The south region takes its height from the canvas: if it were 30 high, the canvas would have
    // 370 of the 400.
    EXPECT_EQ(added.canvas.height(), 400 - added.south.height()) << added;
    window.remove(south);
    Layout removed = settledLayout(window, [](const Layout& l) { return l.south.height() == 0; });
    // Nothing was added to the window for this region, so nothing is taken away and the canvas
    // gets all of the space back.
    EXPECT_EQ(removed.window, QSize(600, 400)) << removed;
    EXPECT_EQ(removed.canvas, QSize(600, 400)) << removed;

    // Only just taller than the canvas: the window grows as little as the canvas needs.
    window.setSize(600, CANVAS.height() + 5);
    GButton north("North");
    window.addToRegion(north, GWindow::REGION_NORTH);
    Layout grown = settledLayout(window, [](const Layout& l) {
        return l.north.height() > 0 && l.canvas.height() == CANVAS.height() &&
               fitsAround(l, CANVAS);
    });
    EXPECT_EQ(grown.window.width(), 600) << grown;
    EXPECT_EQ(grown.canvas.height(), CANVAS.height()) << grown;
    EXPECT_TRUE(fitsAround(grown, CANVAS)) << grown;
    window.removeFromRegion(north, GWindow::REGION_NORTH);
    // The window system may still echo the earlier sizes before the last one.
    Layout kept = settledLayout(
        window, [&](const Layout& l) { return l.north.height() == 0 && l.window == grown.window; });
    // The window keeps its grown size here and does not return to the 105 set by the program.
    EXPECT_EQ(kept.window, grown.window) << kept;
}

TEST(GWindowSizingTest, AWindowTheUserMadeLargerKeepsItsSize) {
    GWindow window(CANVAS.width(), CANVAS.height(), true);
    // What dragging the frame does: the window system resizes the window.
    onGui([&] { window.getWidget()->windowHandle()->resize(500, 300); });
    // This resize bypasses GWindow::setSize, so the window learns of it only through a later
    // resize event. The region must not be added before that has arrived.
    ASSERT_TRUE(waitUntil([&] { return window.getSize() == GDimension(500, 300); }));

    GButton west("West");
    window.addToRegion(west, GWindow::REGION_WEST);
    Layout added = settledLayout(window, [](const Layout& l) { return l.west.width() > 0; });
    // The west button fits into the width the user added beyond the canvas minimum, so the window
    // stays at 500 x 300.
    EXPECT_EQ(added.window, QSize(500, 300)) << added;
    EXPECT_TRUE(fitsAround(added, CANVAS)) << added;
    window.removeFromRegion(west, GWindow::REGION_WEST);
    Layout removed = settledLayout(window, [](const Layout& l) { return l.west.width() == 0; });
    EXPECT_EQ(removed.window, QSize(500, 300)) << removed;
    // The canvas takes over the freed width, as the window does not shrink below the user's size.
    EXPECT_EQ(removed.canvas, QSize(500, 300)) << removed;
}

TEST(GWindowSizingTest, PackMakesRoomForTheMenuBar) {
    GWindow window(CANVAS.width(), CANVAS.height(), true);
    window.addMenu("File");
    // The menu bar takes its height from the window, so pack() must enlarge the window until the
    // canvas has its 300 x 100 again.
    window.pack();
    Layout packed = settledLayout(window, [](const Layout& l) { return l.canvas == CANVAS; });
    EXPECT_EQ(packed.canvas, CANVAS) << packed;
    EXPECT_GT(packed.window.height(), CANVAS.height()) << packed;

    GButton south("South");
    window.addToRegion(south, GWindow::REGION_SOUTH);
    Layout filled = settledLayout(window, [](const Layout& l) { return l.south.height() > 0; });
    EXPECT_EQ(filled.canvas, CANVAS) << filled;
    // The window grows by exactly the south region's height, so the room made for the menu bar is
    // kept. fitsAround cannot be used here because it leaves the menu bar out.
    EXPECT_EQ(filled.window.height(), packed.window.height() + filled.south.height()) << filled;
}
