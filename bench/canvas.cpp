// The canvas driven from the student thread beside the same drawing done with
// QPainter on a QImage directly on the GUI thread, in the same run. Runs under
// the library's own start-up; the canvases are shown, so repaints really paint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/gcanvas.h"
#include "graphics/gimage.h"
#include "graphics/gshapes.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"

#include "guibenchmain.h"

namespace {

// Each benchmark here comes in one of two shapes. The canvas ones make their calls from the thread
// the benchmark runs on, so their cost includes handing work to the GUI thread, and most end with
// a pause or an empty GUI call so that the queued work counts too. The QPainter and QImage
// baselines run their whole timing loop inside one GUI call and draw with no hand-over. Shapes
// stay owned by the benchmark while the canvas gets raw pointers, so the canvas must be emptied
// before they are destroyed. The animation pair reports frames per second instead of relying on
// the time alone.
const int SHAPES = 2000;
const int IMAGES = 50;
const int FRAMES = 100;
const int PIXEL_SIDE = 100;
const int CANVAS_WIDTH = 400;
const int CANVAS_HEIGHT = 300;
const int ANIMATION_FRAMES = 50;
const double FRAME_PAUSE_MS = 20;
// 1000 / 20 gives 50 frames per second, the ceiling that of_asked is measured against.
const double FRAMES_ASKED = 1000 / FRAME_PAUSE_MS;
const double BALL_SIZE = 12;

// Blocks until the work has run, so callers may capture locals by reference. Empty work serves as
// a barrier: the caller waits until the GUI thread gets round to it.
void onGuiThread(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

// The widget belongs to the canvas, so the raw pointer is good only while the returned canvas
// lives. Showing it must happen on the GUI thread, as Qt requires for widgets.
std::unique_ptr<GCanvas> shownCanvas(int width, int height) {
    auto canvas = std::make_unique<GCanvas>(width, height, 0xFFFFFF);
    QWidget* widget = canvas->getWidget();
    onGuiThread([widget] { widget->show(); });
    return canvas;
}

std::vector<std::unique_ptr<GRect>> makeShapes(int count = SHAPES) {
    std::vector<std::unique_ptr<GRect>> shapes;
    for (int i = 0; i < count; i++) {
        // The remainders keep the 20-pixel squares inside the 400 by 300 canvas: x is at most 379
        // and y at most 279. Shape 55, for example, lands at x = 385 % 380 = 5 and y = 715 % 280 =
        // 155.
        shapes.push_back(std::make_unique<GRect>(i * 7 % 380, i * 13 % 280, 20, 20));
        shapes.back()->setFilled(true);
        shapes.back()->setFillColor(i % 2 ? "red" : "blue");
    }
    return shapes;
}

QImage sprite() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(0xFF3366CC);
    return image;
}

// Argument 1 leaves automatic repainting on, and 0 turns it off and repaints once after the last
// add.
void BM_CanvasAddShapes(benchmark::State& state) {
    const bool autoRepaint = state.range(0) != 0;
    auto canvas = shownCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
    canvas->setAutoRepaint(autoRepaint);
    auto shapes = makeShapes();
    for (auto _ : state) {
        for (auto& shape : shapes) {
            canvas->add(shape.get());
        }
        // With automatic repainting off, the batch needs one explicit request, and the empty call
        // makes the timing include the wait for the GUI thread. In the automatic case the timing
        // ends when the last add returns.
        if (!autoRepaint) {
            canvas->repaint();
            onGuiThread([] {});
        }
        // Emptying the canvas stays out of the time, yet has to happen in each iteration so that
        // the same shapes can be added again to an empty canvas.
        state.PauseTiming();
        canvas->removeAll();
        state.ResumeTiming();
    }
    canvas->removeAll();
}

// Automatic repaint on, ended by a pause: every add is on screen when it returns.
void BM_CanvasAddShapesAutoRepaint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto canvas = shownCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
    auto shapes = makeShapes(count);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (auto& shape : shapes) {
            canvas->add(shape.get());
        }
        pause(0);
        // Timed by hand as well, because the per-shape counter needs the seconds as a number
        // inside the benchmark.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        canvas->removeAll();
        // Settles the removal while timing is paused, so that its work does not fall into the next
        // iteration.
        pause(0);
        state.ResumeTiming();
    }
    canvas->removeAll();
    // For 2000 shapes in 0.01 s this gives 0.01 * 1e6 / 2000 = 5 microseconds. A figure that stays
    // level from 1000 to 8000 shapes means the cost grows linearly.
    state.counters["us_per_shape"] =
        seconds * 1e6 / (static_cast<double>(count) * state.iterations());
}

// A beginner's animation: K balls moved each frame, then pause(20), asking for 50 frames/s.
void BM_CanvasAnimation(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    auto canvas = shownCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
    std::vector<std::unique_ptr<GOval>> ovals;
    for (int i = 0; i < balls; i++) {
        ovals.push_back(std::make_unique<GOval>(i * 7 % 380, i * 13 % 280, BALL_SIZE, BALL_SIZE));
        ovals.back()->setFilled(true);
        ovals.back()->setFillColor(i % 2 ? "red" : "blue");
        canvas->add(ovals.back().get());
    }
    // Gets the first display of the balls out of the way before the clock starts.
    pause(0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < ANIMATION_FRAMES; frame++) {
            // Even frames step by -1 and odd ones by +1. Since the frame count is even, the balls
            // end each iteration where they began and never drift off the canvas.
            const double step = frame % 2 ? 1 : -1;
            for (auto& oval : ovals) {
                oval->move(step, step);
            }
            pause(FRAME_PAUSE_MS);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The ovals are declared after the canvas and so are destroyed before it; the canvas has to
    // let go of their pointers first.
    canvas->removeAll();
    // If 50 frames take 1.25 s, fps is 40 and of_asked is 40 / 50 = 0.8.
    const double fps = ANIMATION_FRAMES * state.iterations() / seconds;
    state.counters["fps"] = fps;
    state.counters["of_asked"] = fps / FRAMES_ASKED;
}

// The plain Qt program beside it: a widget paints the balls from shared data; a worker
// thread moves the data under a mutex and posts one update() per frame.
class BallsWidget : public QWidget {
public:
    // Guards positions once the animation runs: the benchmark's thread writes them while
    // paintEvent reads them on the GUI thread.
    std::mutex mutex;
    std::vector<QPointF> positions;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Held for the whole drawing loop, so a paint shows one complete frame and never a mix of
        // moved and unmoved balls. The moving thread waits meanwhile.
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < positions.size(); i++) {
            painter.setBrush(i % 2 ? Qt::red : Qt::blue);
            painter.drawEllipse(QRectF(positions[i], QSizeF(BALL_SIZE, BALL_SIZE)));
        }
    }
};

void BM_QtAnimationAnchor(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    BallsWidget* widget = nullptr;
    // The widget is created, filled and shown on the GUI thread. As the call blocks, the pointer
    // is set and the positions are complete before the loop below touches them without having
    // locked during the fill.
    onGuiThread([&widget, balls] {
        widget = new BallsWidget;
        for (int i = 0; i < balls; i++) {
            widget->positions.emplace_back(i * 7 % 380, i * 13 % 280);
        }
        widget->resize(CANVAS_WIDTH, CANVAS_HEIGHT);
        widget->show();
    });
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < ANIMATION_FRAMES; frame++) {
            const double step = frame % 2 ? 1 : -1;
            {
                // The inner block releases the lock before the update is posted and before the
                // sleep; holding it through the sleep would stall painting for the whole frame.
                std::lock_guard<std::mutex> lock(widget->mutex);
                for (QPointF& position : widget->positions) {
                    position += QPointF(step, step);
                }
            }
            // Posted without waiting, and with the pointer captured by value. Qt may merge several
            // update() requests into one paint, so fps counts frames moved, not paints.
            GThread::runOnQtGuiThreadAsync([widget] { widget->update(); });
            // The sleep comes on top of the time spent moving and posting, so a frame lasts at
            // least 20 ms and fps cannot exceed 50.
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(FRAME_PAUSE_MS));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Deletion also belongs on the GUI thread, and it waits behind the updates already queued
    // there, which still use the pointer.
    onGuiThread([widget] { delete widget; });
    const double fps = ANIMATION_FRAMES * state.iterations() / seconds;
    state.counters["fps"] = fps;
    state.counters["of_asked"] = fps / FRAMES_ASKED;
}

void BM_QPainterShapes(benchmark::State& state) {
    auto shapes = makeShapes();
    // The shapes are never added to a canvas; they only draw themselves through the painter, so
    // the same drawing code is measured without the canvas around it.
    onGuiThread([&] {
        QImage image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_ARGB32);
        for (auto _ : state) {
            image.fill(0xFFFFFFFF);
            QPainter painter(&image);
            for (auto& shape : shapes) {
                shape->draw(&painter);
            }
            // Ends painting before the pixels are read and before the next iteration fills the
            // image. constBits then gives access without making a deep copy.
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}

void BM_CanvasMoveImages(benchmark::State& state) {
    const bool autoRepaint = state.range(0) != 0;
    auto canvas = shownCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
    canvas->setAutoRepaint(autoRepaint);
    QImage pixels = sprite();
    std::vector<std::unique_ptr<GImage>> images;
    for (int i = 0; i < IMAGES; i++) {
        // The sprite is passed by address; it is declared before the images and so outlives them.
        images.push_back(std::make_unique<GImage>(&pixels));
        canvas->add(images.back().get(), i * 7 % 300, i * 5 % 200);
    }
    for (auto _ : state) {
        for (int frame = 0; frame < FRAMES; frame++) {
            const double step = frame % 2 ? 1 : -1;
            for (auto& image : images) {
                image->move(step, step);
            }
            // In manual mode a frame costs one repaint request after its 50 moves; in automatic
            // mode the moves themselves are left to trigger it.
            if (!autoRepaint) {
                canvas->repaint();
            }
        }
        // One wait per 100 frames, not per frame, so frames can queue up while the loop runs on.
        onGuiThread([] {});
    }
    canvas->removeAll();
}

void BM_QPainterMoveImages(benchmark::State& state) {
    const QImage pixels = sprite();
    onGuiThread([&] {
        QImage image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_ARGB32);
        std::vector<QPointF> positions;
        for (int i = 0; i < IMAGES; i++) {
            positions.emplace_back(i * 7 % 300, i * 5 % 200);
        }
        for (auto _ : state) {
            for (int frame = 0; frame < FRAMES; frame++) {
                const double step = frame % 2 ? 1 : -1;
                // There is no retained scene here: each frame clears the image and redraws all 50
                // sprites, which makes 5000 draws per iteration.
                image.fill(0xFFFFFFFF);
                QPainter painter(&image);
                for (QPointF& position : positions) {
                    position += QPointF(step, step);
                    painter.drawImage(position, pixels);
                }
                painter.end();
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}

void BM_CanvasSetPixelEach(benchmark::State& state) {
    auto canvas = shownCanvas(PIXEL_SIDE, PIXEL_SIDE);
    for (auto _ : state) {
        for (int y = 0; y < PIXEL_SIDE; y++) {
            for (int x = 0; x < PIXEL_SIDE; x++) {
                // Packs green and blue: x = 10, y = 5 gives 20 << 8 | 10 = 0x140A. The largest
                // value is 198, so neither part spills into the next byte.
                canvas->setPixel(x, y, x * 2 << 8 | y * 2);
            }
        }
    }
}

void BM_CanvasSetPixelsGrid(benchmark::State& state) {
    auto canvas = shownCanvas(PIXEL_SIDE, PIXEL_SIDE);
    Grid<int> grid(PIXEL_SIDE, PIXEL_SIDE);
    for (int y = 0; y < PIXEL_SIDE; y++) {
        for (int x = 0; x < PIXEL_SIDE; x++) {
            // The grid is indexed row first, so y comes before x. It is filled before timing,
            // leaving just the single bulk call and the wait to be measured.
            grid[y][x] = x * 2 << 8 | y * 2;
        }
    }
    for (auto _ : state) {
        canvas->setPixels(grid);
        onGuiThread([] {});
    }
}

void BM_QImageSetPixel(benchmark::State& state) {
    onGuiThread([&] {
        QImage image(PIXEL_SIDE, PIXEL_SIDE, QImage::Format_ARGB32);
        for (auto _ : state) {
            for (int y = 0; y < PIXEL_SIDE; y++) {
                for (int x = 0; x < PIXEL_SIDE; x++) {
                    // The format stores alpha, so the top byte is set to make the pixel opaque.
                    // Each pass overwrites every pixel, which is why the image is never filled
                    // first.
                    image.setPixel(x, y, 0xFF000000u | (x * 2 << 8 | y * 2));
                }
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}

void BM_QPainterDrawPoints(benchmark::State& state) {
    onGuiThread([&] {
        QImage image(PIXEL_SIDE, PIXEL_SIDE, QImage::Format_ARGB32);
        for (auto _ : state) {
            QPainter painter(&image);
            for (int y = 0; y < PIXEL_SIDE; y++) {
                for (int x = 0; x < PIXEL_SIDE; x++) {
                    // A point takes its colour from the pen, so the pen has to change for each
                    // pixel; that cost is part of what is measured.
                    painter.setPen(QColor::fromRgb(0xFF000000u | (x * 2 << 8 | y * 2)));
                    painter.drawPoint(x, y);
                }
            }
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}

// Real time is used because much of the work happens on the GUI thread, which the calling thread's
// CPU time would miss.
BENCHMARK(BM_CanvasAddShapes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasAddShapesAutoRepaint)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// One iteration already lasts about a second, 50 frames of at least 20 ms, so it is run once and
// repeated three times, with just the aggregates reported. The Qt counterpart below uses the same
// settings to stay comparable.
BENCHMARK(BM_CanvasAnimation)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QtAnimationAnchor)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QPainterShapes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasMoveImages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterMoveImages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasSetPixelEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasSetPixelsGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QImageSetPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterDrawPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
