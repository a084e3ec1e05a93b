#include "graphics/gcanvas.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/gcompound.h"
#include "graphics/gshapes.h"
#include "graphics/gtext.h"
#include "graphics/guitesting.h"

namespace {

// Repaints a widget on every turn of the GUI thread's loop while it lives.
class Painting {
public:
    explicit Painting(QWidget* widget) {
        onGui([this, widget] {
            _timer = new QTimer;
            QObject::connect(_timer, &QTimer::timeout, [this, widget] {
                widget->repaint();
                _paints++;
            });
            _timer->start(0);
        });
    }

    ~Painting() {
        onGui([this] { delete _timer; });
    }

    int paints() const { return _paints; }

private:
    QTimer* _timer = nullptr;
    std::atomic<int> _paints{0};
};

} // namespace

// Many changes from the student thread and reads from a second thread while
// the GUI thread repaints the canvas on every turn of its loop.
TEST(CanvasThreadsTest, ChangesWhileTheGuiThreadPaints) {
    GCanvas canvas(60, 40, 0xFFFFFF);
    GCanvas other(50, 40, 0xFFFFFF);
    showWidget(canvas.getWidget());
    Painting painting(canvas.getWidget());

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
            GObject::setAntiAliasing(i % 80 == 0);
        }
    }
    canvas.removeAll();
    stop = true;
    reader.join();
    EXPECT_GT(painting.paints(), 0);
    EXPECT_GT(reads.load(), 0);
    canvas.setSize(60, 40);
    canvas.setPixel(59, 39, 0x123456);
    EXPECT_EQ(canvas.getPixel(59, 39), 0x123456);
}

// A change still waiting for its frame when its canvas is destroyed must not touch the canvas.
TEST(CanvasThreadsTest, ChangeWaitingWhenItsCanvasIsDestroyedPaintsNothing) {
    auto* canvas = new GCanvas(20, 20, 0xFFFFFF);
    QWidget* widget = canvas->getWidget();
    showWidget(widget);
    GRect rect(0, 0, 5, 5);
    canvas->add(rect);
    std::promise<void> release;
    std::shared_future<void> released(release.get_future());
    GThread::runOnQtGuiThreadAsync([released] { released.wait(); });
    GThread::runOnQtGuiThreadAsync([canvas] { delete canvas; });
    rect.setColor("red");
    canvas->setPixel(1, 1, 0xFF0000);
    release.set_value();
    onGui([] {});
    GThread::getCurrentThread()->sleep(0);
    onGui([widget] { delete widget; });
    SUCCEED();
}

// Members deleted, restacked and changed on the student thread while the GUI
// thread paints: the member list only changes under the lock painting holds,
// and a deleted object has left its compound before any of it is torn down.
TEST(CanvasThreadsTest, MembersDeletedAndRestackedWhileTheGuiThreadPaints) {
    GCanvas canvas(60, 40, 0xFFFFFF);
    showWidget(canvas.getWidget());
    Painting painting(canvas.getWidget());

    std::vector<std::unique_ptr<GObject>> kept;
    std::vector<std::unique_ptr<GOval>> grouped;
    auto group = std::make_unique<GCompound>();
    canvas.add(group.get());
    // Changes no longer wait for the GUI thread, so the loop goes on until paints have
    // really come in between (bounded, should the GUI thread never get its turn).
    const int paintsBefore = painting.paints();
    for (int i = 0; i < 150 || (painting.paints() < paintsBefore + 3 && i < 20000); i++) {
        auto rect = std::make_unique<GRect>(i % 50, i % 30, 8, 8);
        auto text = std::make_unique<GText>("moving", i % 40, 20);
        canvas.add(rect.get());
        canvas.add(text.get());
        rect->sendToBack();
        text->sendToFront();
        rect->sendForward();
        text->sendBackward();
        rect->setFillColor(i % 2 == 0 ? "red" : "blue");
        text->setText(i % 2 == 0 ? "long moving text" : "short");
        grouped.push_back(std::make_unique<GOval>(i % 20, i % 10, 6, 6));
        group->add(grouped.back().get());
        grouped.back()->sendToBack();
        if (i % 3 == 0) {
            kept.push_back(std::move(rect));
        }
        if (i % 4 == 0) {
            grouped.erase(grouped.begin());
        }
        if (i % 50 == 49) {
            // A compound deleted with its members still in it.
            group = std::make_unique<GCompound>();
            canvas.add(group.get());
        }
    }
    EXPECT_EQ(canvas.getElementCount(), static_cast<int>(kept.size()) + 1);
    EXPECT_EQ(group->getElementCount(),
              static_cast<int>(std::count_if(grouped.begin(), grouped.end(), [&](const auto& oval) {
                  return oval->getParent() == group.get();
              })));
    EXPECT_GE(painting.paints(), paintsBefore + 3);
    canvas.removeAll();
}
