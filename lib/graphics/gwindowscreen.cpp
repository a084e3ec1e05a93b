// What needs no window object: the screen's size and density, the platform's interactor
// colours and dark mode, and the window free functions.
#include "graphics/gwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "graphics/gcolor.h"
#include "graphics/gtextfield.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"

// Answers static questions about the primary screen and the platform's colours, and gives free
// functions that pass on to them. The screen is asked anew at each call, while the two interactor
// colours are measured once and kept. Dark mode is derived by comparing those colours, and the
// functions that choose between a light and a dark colour rest on it.
const int GWindow::HIGH_DPI_SCREEN_THRESHOLD = 200;
const int GWindow::STANDARD_SCREEN_DPI = 96;

GDimension GWindow::getScreenSize() {
    GDimension size;
    GThread::runOnQtGuiThread([&size] {
        // The available area leaves out what the desktop reserves, such as a task bar, so it can
        // be smaller than the screen.
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        size = GDimension(area.width(), area.height());
    });
    return size;
}

double GWindow::getScreenWidth() {
    return getScreenSize().width;
}

double GWindow::getScreenHeight() {
    return getScreenSize().height;
}

int GWindow::getScreenDpi() {
    return static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
}

double GWindow::getScreenDpiScaleRatio() {
    // Never below 1: 144 dots per inch give 1.5, while 72 would give 0.75 and are raised to 1.
    return std::max(1.0, getScreenDpi() / static_cast<double>(STANDARD_SCREEN_DPI));
}

bool GWindow::isHighDensityScreen() {
    return getScreenDpi() >= HIGH_DPI_SCREEN_THRESHOLD;
}

bool GWindow::isHighDpiScalingEnabled() {
    return false;
}

// The colors come from what the platform's style gives an empty text field,
// measured once; the probe field stays, hidden, for the rest of the run.
int GWindow::getDefaultInteractorBackgroundColorInt() {
    // Being static, the value is set by the first call; a later change of the platform's theme
    // does not alter it.
    static const int previousBg = [] {
        static GTextField* probe = new GTextField("", 0, nullptr);
        return probe->getBackgroundInt();
    }();
    return previousBg;
}

int GWindow::getDefaultInteractorTextColorInt() {
    static const int previousFg = [] {
        static GTextField* probe = new GTextField("", 0, nullptr);
        return probe->getForegroundInt();
    }();
    return previousFg;
}

std::string GWindow::getDefaultInteractorBackgroundColor() {
    return GColor::convertRGBToColor(getDefaultInteractorBackgroundColorInt());
}

std::string GWindow::getDefaultInteractorTextColor() {
    return GColor::convertRGBToColor(getDefaultInteractorTextColorInt());
}

bool GWindow::isDarkMode() {
    // Without a window the answer is false, and no probe field is made.
    if (!getLastWindow()) {
        return false;
    }
    // Dark means that the background is less luminous than the text; equal luminance counts as
    // light.
    return GColor::getLuminance(getDefaultInteractorBackgroundColorInt()) <
           GColor::getLuminance(getDefaultInteractorTextColorInt());
}

std::string GWindow::chooseLightDarkModeColor(const std::string& lightColor,
                                              const std::string& darkColor) {
    return isDarkMode() ? darkColor : lightColor;
}

int GWindow::chooseLightDarkModeColorInt(int lightColor, int darkColor) {
    return isDarkMode() ? darkColor : lightColor;
}

// For programs that hold no window.
GDimension getScreenSize() {
    return GWindow::getScreenSize();
}

double getScreenWidth() {
    return GWindow::getScreenWidth();
}

double getScreenHeight() {
    return GWindow::getScreenHeight();
}

void pause(double milliseconds) {
    // Sleeps the calling thread, whichever it is.
    GThread::getCurrentThread()->sleep(milliseconds);
}

void repaint() {
    QWidget* window = GWindow::getLastWindow();
    if (window) {
        GThread::runOnQtGuiThread([window] { window->repaint(); });
    }
}

int convertColorToRGB(const std::string& colorName) {
    return GColor::convertColorToRGB(colorName);
}

std::string convertRGBToColor(int rgb) {
    return GColor::convertRGBToColor(rgb);
}

void exitGraphics() {
    // Ends the process with status 0 and does not return.
    QtGui::instance()->exitGraphics(0);
}
