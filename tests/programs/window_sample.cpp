// A sample program: a window with shapes, an image and widgets in every
// region. It reports the mouse, key, timer and close events it receives, and
// the program ends when its window is closed.
//
// With the argument "drive" it plays one short session against itself, the
// way a user would: it waits for the first timer tick, clicks and types on
// the canvas, then closes the window.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <atomic>
#include <iostream>
#include <string>

#include "graphics/gcanvas.h"
#include "graphics/gcontainer.h"
#include "graphics/gimage.h"
#include "graphics/glabel.h"
#include "graphics/gshapes.h"
#include "graphics/gtextfield.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"

namespace {

std::atomic<bool> ticked(false);

void addShapes(GWindow& window) {
    auto* sky = new GRect(0, 0, 400, 120);
    sky->setFilled(true);
    sky->setFillColor("#CCE5FF");
    window.add(sky);
    auto* sun = new GOval(320, 20, 50, 50);
    sun->setFilled(true);
    sun->setFillColor("yellow");
    window.add(sun);
    window.add(new GLine(0, 120, 400, 120));
}

// A small picture made pixel by pixel: a red to blue gradient.
void addImage(GWindow& window) {
    auto* image = new GImage(40, 40);
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 40; x++) {
            image->setPixel(x, y, 0xFF000000 | ((255 - x * 6) << 16) | (y * 6));
        }
    }
    window.add(image, 20, 140);
}

void addWidgets(GWindow& window) {
    window.addToRegion(new GLabel("Sample window"), GWindow::REGION_NORTH);
    window.addToRegion(new GTextField("type here", 12), GWindow::REGION_SOUTH);
    window.addToRegion(new GLabel("West"), "west");
    auto* east = new GContainer(GContainer::LAYOUT_FLOW_VERTICAL);
    east->add(new GLabel("East"));
    east->add(new GTextField(3, 0, 10, 1));
    window.addToRegion(east, "east");
    // A label placed by coordinates shows as text drawn on the canvas.
    auto* caption = new GLabel("Center");
    caption->setLocation(150, 180);
    window.add(caption);
}

void listen(GWindow& window) {
    window.setMouseListener([](GEvent event) {
        const std::string& name = event.getName();
        if (name == "mousepress" || name == "mouserelease" || name == "click") {
            std::cout << name << " at " << event.getX() << "," << event.getY() << std::endl;
        }
    });
    window.setKeyListener([](GEvent event) {
        std::cout << event.getName() << " " << event.getKeyChar() << std::endl;
    });
    window.setTimerListener(20, [&window] {
        std::cout << "timer" << std::endl;
        window.removeTimerListener();
        ticked = true;
    });
    window.setWindowListener([](GEvent event) {
        if (event.getName() == "closing" || event.getName() == "close") {
            std::cout << event.getName() << std::endl;
        }
    });
}

void sendToCanvas(GWindow& window, QEvent* event) {
    QWidget* canvas = window.getCanvas()->getWidget();
    GThread::runOnQtGuiThread([canvas, event] { QCoreApplication::sendEvent(canvas, event); });
}

void drive(GWindow& window) {
    while (!ticked) {
        window.pause(5);
    }
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 70), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 70), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent keyRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    for (QEvent* event : {static_cast<QEvent*>(&press), static_cast<QEvent*>(&release),
                          static_cast<QEvent*>(&keyPress), static_cast<QEvent*>(&keyRelease)}) {
        sendToCanvas(window, event);
    }
    window.close();
}

} // namespace

int studentMain() {
    // Everything lives as long as the program: closing the window ends it.
    auto* window = new GWindow(400, 300);
    window->setTitle("Sample");
    window->setExitOnClose(true);
    addShapes(*window);
    addImage(*window);
    addWidgets(*window);
    listen(*window);
    QtGui* gui = QtGui::instance();
    if (gui->getArgc() > 1 && std::string(gui->getArgv()[1]) == "drive") {
        drive(*window);
    }
    return 0;
}
