// Reports facts that are fixed once per process, chosen by the first
// argument: the screen density, the light or dark appearance and its probe
// fields, and the ways a window's own close ends the program.
#include <QApplication>
#include <QPalette>
#include <iostream>
#include <string>

#include "graphics/gcontainer.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"

namespace {

std::string mode() {
    QtGui* gui = QtGui::instance();
    return gui->getArgc() > 1 ? gui->getArgv()[1] : "";
}

void endEventLoop() {
    GThread::runOnQtGuiThreadAsync([] { QCoreApplication::exit(0); });
}

// Interactors are numbered in the order they are made, so the gap between
// two markers counts the interactors made in between.
int marker() {
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL);
    return container.getID();
}

void density() {
    std::cout << "dpi " << GWindow::getScreenDpi() << "\n"
              << "ratio " << GWindow::getScreenDpiScaleRatio() << "\n"
              << "high " << GWindow::isHighDensityScreen() << "\n"
              << "scaling " << GWindow::isHighDpiScalingEnabled() << std::endl;
}

void installDarkPalette() {
    GThread::runOnQtGuiThread([] {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        QApplication::setPalette(dark);
    });
}

void appearance(bool dark) {
    if (dark) {
        installDarkPalette();
    }
    int before = marker();
    bool darkBeforeAnyWindow = GWindow::isDarkMode();
    repaint();
    std::cout << "before any window: dark " << darkBeforeAnyWindow << ", choice "
              << GWindow::chooseLightDarkModeColorInt(1, 2) << ", probes " << marker() - before - 1
              << std::endl;

    GWindow window(false);
    int first = marker();
    bool isDark = GWindow::isDarkMode();
    int second = marker();
    GWindow::isDarkMode();
    int third = marker();
    repaint();
    std::cout << "dark " << isDark << ", choice "
              << GWindow::chooseLightDarkModeColor("black", "white") << ", probes "
              << second - first - 1 << " then " << third - second - 1 << std::endl;
    std::cout << "background " << GWindow::getDefaultInteractorBackgroundColor() << ", text "
              << GWindow::getDefaultInteractorTextColor() << std::endl;
}

// A "closing" listener that asks for the exit makes this very close end the program.
void closingListenerExits() {
    auto* window = new GWindow(true);
    window->setEventListener("closing",
                             [window] { window->setCloseOperation(GWindow::CLOSE_EXIT); });
    window->close();
    std::cout << "still running" << std::endl;
}

} // namespace

int studentMain() {
    std::string m = mode();
    if (m == "density") {
        density();
    } else if (m == "light" || m == "dark") {
        appearance(m == "dark");
    } else if (m == "closing-exits") {
        closingListenerExits();
    } else if (m == "exit-graphics") {
        exitGraphics();
    }
    endEventLoop();
    return 0;
}
