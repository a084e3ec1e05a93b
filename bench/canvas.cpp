// The canvas driven from the student thread beside the same drawing done with
// QPainter on a QImage directly on the GUI thread, in the same run. Runs under
// the library's own start-up; the canvases are shown, so repaints really paint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/gcanvas.h"
#include "graphics/gimage.h"
#include "graphics/gshapes.h"
#include "graphics/gthread.h"

#include "guibenchmain.h"

namespace {

const int SHAPES = 2000;
const int IMAGES = 50;
const int FRAMES = 100;
const int PIXEL_SIDE = 100;
const int CANVAS_WIDTH = 400;
const int CANVAS_HEIGHT = 300;

void onGuiThread(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

std::unique_ptr<GCanvas> shownCanvas(int width, int height) {
    auto canvas = std::make_unique<GCanvas>(width, height, 0xFFFFFF);
    QWidget* widget = canvas->getWidget();
    onGuiThread([widget] { widget->show(); });
    return canvas;
}

std::vector<std::unique_ptr<GRect>> makeShapes() {
    std::vector<std::unique_ptr<GRect>> shapes;
    for (int i = 0; i < SHAPES; i++) {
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

void BM_CanvasAddShapes(benchmark::State& state) {
    const bool autoRepaint = state.range(0) != 0;
    auto canvas = shownCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
    canvas->setAutoRepaint(autoRepaint);
    auto shapes = makeShapes();
    for (auto _ : state) {
        for (auto& shape : shapes) {
            canvas->add(shape.get());
        }
        if (!autoRepaint) {
            canvas->repaint();
            onGuiThread([] {});
        }
        state.PauseTiming();
        canvas->removeAll();
        state.ResumeTiming();
    }
    canvas->removeAll();
}

void BM_QPainterShapes(benchmark::State& state) {
    auto shapes = makeShapes();
    onGuiThread([&] {
        QImage image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_ARGB32);
        for (auto _ : state) {
            image.fill(0xFFFFFFFF);
            QPainter painter(&image);
            for (auto& shape : shapes) {
                shape->draw(&painter);
            }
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
        images.push_back(std::make_unique<GImage>(&pixels));
        canvas->add(images.back().get(), i * 7 % 300, i * 5 % 200);
    }
    for (auto _ : state) {
        for (int frame = 0; frame < FRAMES; frame++) {
            const double step = frame % 2 ? 1 : -1;
            for (auto& image : images) {
                image->move(step, step);
            }
            if (!autoRepaint) {
                canvas->repaint();
            }
        }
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
                    painter.setPen(QColor::fromRgb(0xFF000000u | (x * 2 << 8 | y * 2)));
                    painter.drawPoint(x, y);
                }
            }
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    });
}

BENCHMARK(BM_CanvasAddShapes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterShapes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasMoveImages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterMoveImages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasSetPixelEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasSetPixelsGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QImageSetPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterDrawPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
