/*
 * Compares the screen facts GWindow reports with what Qt says about the primary screen. Expected
 * values are worked out from Qt at run time, so the tests hold on any display. The free functions
 * must agree with the static methods they mirror.
 */
#include "graphics/gwindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "collections/errormessage.h"
#include "graphics/gcolor.h"
#include "windowtesting.h"

// Density and appearance under set conditions run as child processes
// (tests/programs/window_facts.cpp); here they must agree with Qt's screen.

TEST(GWindowScreenTest, ScreenSizeIsThePrimaryScreensAvailableArea) {
    QRect area;
    onGui([&area] { area = QGuiApplication::primaryScreen()->availableGeometry(); });
    EXPECT_EQ(GWindow::getScreenSize(), GDimension(area.width(), area.height()));
    EXPECT_EQ(getScreenSize(), GWindow::getScreenSize());
    EXPECT_EQ(getScreenWidth(), area.width());
    EXPECT_EQ(getScreenHeight(), area.height());
}

TEST(GWindowScreenTest, DensityFollowsTheLogicalDpi) {
    int dpi = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    EXPECT_EQ(GWindow::getScreenDpi(), dpi);
    // The ratio does not go below 1: 144 dpi gives 1.5, while 72 gives 1.0 and not 0.75.
    EXPECT_EQ(GWindow::getScreenDpiScaleRatio(), std::max(1.0, dpi / 96.0));
    EXPECT_EQ(GWindow::isHighDensityScreen(), dpi >= 200);
    EXPECT_FALSE(GWindow::isHighDpiScalingEnabled());
}

TEST(GWindowScreenTest, DefaultColorsAreMeasuredOnceAndNamed) {
    GWindow window(false);
    int background = GWindow::getDefaultInteractorBackgroundColorInt();
    int text = GWindow::getDefaultInteractorTextColorInt();
    EXPECT_EQ(GWindow::getDefaultInteractorBackgroundColor(),
              GColor::convertRGBToColor(background));
    EXPECT_EQ(GWindow::getDefaultInteractorTextColor(), GColor::convertRGBToColor(text));
    // Dark mode means that the default background is darker than the default text. The chooser
    // then returns its second argument.
    bool dark = GColor::getLuminance(background) < GColor::getLuminance(text);
    EXPECT_EQ(GWindow::isDarkMode(), dark);
    EXPECT_EQ(GWindow::chooseLightDarkModeColorInt(1, 2), dark ? 2 : 1);
}

TEST(GWindowScreenTest, FreeFunctions) {
    EXPECT_EQ(messageOf([] { pause(0); }), PASSED);
    EXPECT_NE(messageOf([] { pause(-1); }), PASSED);
    EXPECT_EQ(convertColorToRGB("red"), 0xFF0000);
    EXPECT_EQ(convertRGBToColor(0xFF0000), GColor::convertRGBToColor(0xFF0000));
    // The free repaint() is called while a window exists.
    GWindow window(true);
    EXPECT_EQ(messageOf([] { repaint(); }), PASSED);
}
