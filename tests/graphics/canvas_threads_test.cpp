#include "graphics/gcanvas.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/gshapes.h"
#include "graphics/guitesting.h"

// Many changes from the student thread and reads from a second thread while
// the GUI thread repaints the canvas on every turn of its loop.
TEST(CanvasThreadsTest, ChangesWhileTheGuiThreadPaints) {
    GCanvas canvas(60, 40, 0xFFFFFF);
    GCanvas other(50, 40, 0xFFFFFF);
    showWidget(canvas.getWidget());
    std::atomic<int> paints(0);
    QTimer* timer = nullptr;
    onGui([&] {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&] {
            canvas.getWidget()->repaint();
            paints++;
        });
        timer->start(0);
    });

    std::atomic<bool> stop(false);
    std::atomic<long> reads(0);
    std::thread reader([&] {
        while (!stop) {
            canvas.getPixel(1, 1);
            canvas.getElementCount();
            canvas.contains(5, 5);
            canvas.getPixels();
            canvas.countDiffPixels(other);
            reads++;
        }
    });

    std::vector<std::unique_ptr<GRect>> rects;
    for (int i = 0; i < 400; i++) {
        rects.push_back(std::make_unique<GRect>(i % 50, i % 30, 5, 5));
        GRect* rect = rects.back().get();
        canvas.add(rect);
        rect->move(1, 1);
        canvas.setPixel(i % 50, i % 30, 0xFF0000);
        if (i % 10 == 0) {
            canvas.setSize(60 + i % 7, 40 + i % 5);
            canvas.fillRegion(0, 0, 10, 10, 0x00FF00);
            canvas.drawOval(5, 5, 20, 10);
            canvas.repaint();
            canvas.repaintRegion(0, 0, 10, 10);
        }
        if (i % 25 == 0) {
            canvas.removeAll();
            canvas.setPixels(canvas.getPixels());
            std::unique_ptr<GCanvas> diff(canvas.diff(other, 0x0000FF));
            canvas.flatten();
        }
        if (i % 40 == 0) {
            canvas.setBackground(i % 80 == 0 ? 0xFFFFFF : 0xFFFF00);
        }
    }
    canvas.removeAll();
    stop = true;
    reader.join();
    onGui([&] { delete timer; });
    EXPECT_GT(paints.load(), 0);
    EXPECT_GT(reads.load(), 0);
    canvas.setSize(60, 40);
    canvas.setPixel(59, 39, 0x123456);
    EXPECT_EQ(canvas.getPixel(59, 39), 0x123456);
}

// A repaint still queued when its canvas is destroyed must not touch the canvas.
TEST(CanvasThreadsTest, RepaintQueuedForADestroyedCanvasDoesNothing) {
    auto* canvas = new GCanvas(20, 20, 0xFFFFFF);
    QWidget* widget = canvas->getWidget();
    showWidget(widget);
    std::promise<void> release;
    std::shared_future<void> released(release.get_future());
    GThread::runOnQtGuiThreadAsync([released] { released.wait(); });
    GThread::runOnQtGuiThreadAsync([canvas] { delete canvas; });
    canvas->repaint();
    canvas->repaintRegion(0, 0, 5, 5);
    release.set_value();
    onGui([] {});
    onGui([widget] { delete widget; });
    SUCCEED();
}
