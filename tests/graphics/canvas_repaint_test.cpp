#include "graphics/gcanvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <future>
#include <memory>
#include <vector>

#include "graphics/gshapes.h"
#include "graphics/guitesting.h"

namespace {

// What the window system was last given for the canvas's window: on the offscreen platform
// the screen grabs the window's backing store, so only a real paint changes it.
QColor shownPixel(GCanvas& canvas, int x, int y) {
    QImage shown;
    onGui([&] {
        QWidget* window = canvas.getWidget()->window();
        shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    });
    return shown.pixelColor(x, y);
}

// Sleeps as pause does: every change made before is on screen when it returns.
void pauseHere() {
    GThread::getCurrentThread()->sleep(0);
}

class CanvasRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = std::make_unique<GCanvas>(60, 40, 0xFFFFFF);
        showWidget(canvas->getWidget());
        rect.setFilled(true);
        rect.setFillColor("red");
        rect.setColor("red");
        canvas->add(rect);
        pauseHere();
    }

    std::unique_ptr<GCanvas> canvas;
    GRect rect{10, 10, 20, 20};
};

} // namespace

TEST_F(CanvasRepaintTest, ChangesAreOnScreenAfterAPause) {
    EXPECT_EQ(shownPixel(*canvas, 20, 20), QColor(Qt::red));
    // A frame has just been painted, so the next one is a frame away: the pause paints first.
    rect.setFillColor("yellow");
    onGui([] {});
    rect.setFillColor("blue");
    rect.move(20, 0);
    canvas->setPixel(2, 2, 0x00FF00);
    pauseHere();
    EXPECT_EQ(shownPixel(*canvas, 40, 20), QColor(Qt::blue));
    EXPECT_EQ(shownPixel(*canvas, 15, 20), QColor(Qt::white));
    EXPECT_EQ(shownPixel(*canvas, 2, 2), QColor(Qt::green));
}

TEST_F(CanvasRepaintTest, WithAutomaticRepaintOffTheScreenWaitsForRepaint) {
    canvas->setAutoRepaint(false);
    rect.setFillColor("blue");
    canvas->setPixel(2, 2, 0x00FF00);
    GRect added(40, 0, 10, 10);
    added.setFilled(true);
    canvas->add(added);
    pauseHere();
    EXPECT_EQ(shownPixel(*canvas, 20, 20), QColor(Qt::red));
    EXPECT_EQ(shownPixel(*canvas, 2, 2), QColor(Qt::white));
    canvas->repaint();
    EXPECT_EQ(shownPixel(*canvas, 20, 20), QColor(Qt::blue));
    EXPECT_EQ(shownPixel(*canvas, 2, 2), QColor(Qt::green));
    EXPECT_EQ(shownPixel(*canvas, 45, 5), QColor(Qt::black));
    canvas->setAutoRepaint(true);
    canvas->remove(added);
}

// With the GUI thread held up, changes of objects, members and pixels still return: none
// waits for a paint. Once it runs again, a pause shows them all.
TEST_F(CanvasRepaintTest, ChangesNeverWaitForTheGuiThread) {
    std::promise<void> release;
    std::shared_future<void> released(release.get_future());
    GThread::runOnQtGuiThreadAsync([released] { released.wait(); });
    std::vector<std::unique_ptr<GOval>> added;
    for (int i = 0; i < 50; i++) {
        added.push_back(std::make_unique<GOval>(i, 30, 5, 5));
        canvas->add(added.back().get());
        rect.move(0.5, 0);
        canvas->setPixel(i, 0, 0x0000FF);
    }
    canvas->removeAll();
    canvas->add(rect);
    release.set_value();
    pauseHere();
    EXPECT_EQ(shownPixel(*canvas, 40, 20), QColor(Qt::red));
    EXPECT_EQ(shownPixel(*canvas, 49, 0), QColor(Qt::blue));
}
