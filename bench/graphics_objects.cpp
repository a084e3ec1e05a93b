// Hit tests of every shape, and painting a compound of 1,000 shapes beside
// QPainter drawing the same shapes directly.
#include <cstdlib>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include "graphics/gcompound.h"
#include "graphics/gshapes.h"

namespace {

// Both the number of shapes makeScene produces and the items per iteration that the two painting
// benchmarks report, so the two must stay equal.
const int SHAPE_COUNT = 1000;
const int IMAGE_WIDTH = 800;
const int IMAGE_HEIGHT = 600;

// Points spread over and around a 100 by 100 box, so hits and misses mix.
std::vector<QPointF> probePoints() {
    // Each coordinate runs from -20 to 119. For example, i = 1 gives (17, 33), inside the box, and
    // i = 4 gives (148 % 140 - 20, 212 % 140 - 20) = (-12, 52), left of it.
    std::vector<QPointF> points;
    for (int i = 0; i < 64; i++) {
        points.emplace_back((i * 37) % 140 - 20, (i * 53) % 140 - 20);
    }
    return points;
}

// Times one pass over the 64 points per iteration. Shape and points are built before the loop, so
// only the contains calls are measured; DoNotOptimize keeps the compiler from dropping calls whose
// results go unused.
void runContains(benchmark::State& state, const GObject& shape) {
    const std::vector<QPointF> points = probePoints();
    for (auto _ : state) {
        for (const QPointF& point : points) {
            benchmark::DoNotOptimize(shape.contains(point.x(), point.y()));
        }
    }
    // Counts points rather than passes, which makes the reported rate hit tests per second.
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}

// The counterpart of runContains, with the same points and counting, so that the rows of a shape
// and its path compare directly.
void runPathContains(benchmark::State& state, const QPainterPath& path) {
    const std::vector<QPointF> points = probePoints();
    for (auto _ : state) {
        for (const QPointF& point : points) {
            benchmark::DoNotOptimize(path.contains(point));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}

void BM_ContainsRect(benchmark::State& state) {
    runContains(state, GRect(0, 0, 100, 100));
}

void BM_ContainsOval(benchmark::State& state) {
    runContains(state, GOval(0, 0, 100, 100));
}

void BM_ContainsArc(benchmark::State& state) {
    GArc arc(0, 0, 100, 100, 30, 240);
    arc.setFilled(true);
    runContains(state, arc);
}

void BM_ContainsLine(benchmark::State& state) {
    runContains(state, GLine(0, 0, 100, 100));
}

void BM_ContainsPolygon(benchmark::State& state) {
    runContains(state, GPolygon({0, 0, 100, 20, 80, 100, 50, 60, 10, 90}));
}

void BM_ContainsRoundRect(benchmark::State& state) {
    runContains(state, GRoundRect(0, 0, 100, 100, 30));
}

void BM_QtPathContainsRect(benchmark::State& state) {
    QPainterPath path;
    path.addRect(0, 0, 100, 100);
    runPathContains(state, path);
}

void BM_QtPathContainsOval(benchmark::State& state) {
    QPainterPath path;
    path.addEllipse(0, 0, 100, 100);
    runPathContains(state, path);
}

void BM_QtPathContainsArc(benchmark::State& state) {
    QPainterPath path;
    // Starting at the centre makes arcTo first draw a line to the arc's start at 30 degrees;
    // closing the subpath returns from the end at 270 degrees. The result is a pie wedge, not a
    // chord.
    path.moveTo(50, 50);
    path.arcTo(0, 0, 100, 100, 30, 240);
    path.closeSubpath();
    runPathContains(state, path);
}

void BM_QtPathContainsPolygon(benchmark::State& state) {
    QPainterPath path;
    path.addPolygon(QPolygonF({{0, 0}, {100, 20}, {80, 100}, {50, 60}, {10, 90}}));
    // addPolygon leaves the outline open; this adds the last edge, from (10, 90) back to (0, 0).
    path.closeSubpath();
    runPathContains(state, path);
}

void BM_QtPathContainsRoundRect(benchmark::State& state) {
    QPainterPath path;
    // Qt takes corner radii here, so 15 stands beside the 30 passed to GRoundRect.
    path.addRoundedRect(0, 0, 100, 100, 15, 15);
    runPathContains(state, path);
}

// One shape of the scene, as plain numbers both painters draw from.
struct SceneShape {
    // Selects the shape in toGObject and drawDirectly, whose cases must agree: 0 rectangle, 1
    // oval, 2 arc, 3 line, 4 rounded rectangle, anything else a triangle.
    int kind;
    // For a line, width and height are the offsets from its start to its end.
    double x, y, width, height;
    QColor color;
    QColor fill;
};

std::vector<SceneShape> makeScene() {
    std::vector<SceneShape> scene;
    // The fixed seed gives both painting benchmarks the same scene, though each calls makeScene
    // for itself. Adding or reordering rand calls below changes the scene.
    std::srand(7);
    for (int i = 0; i < SHAPE_COUNT; i++) {
        SceneShape shape;
        shape.kind = i % 6;
        // x is at most 739 and width at most 59, so a shape ends by 798, within the 800 pixels;
        // likewise y ends by 539 + 59 = 598 of 600.
        shape.x = std::rand() % (IMAGE_WIDTH - 60);
        shape.y = std::rand() % (IMAGE_HEIGHT - 60);
        shape.width = 10 + std::rand() % 50;
        shape.height = 10 + std::rand() % 50;
        shape.color = QColor(std::rand() % 256, std::rand() % 256, std::rand() % 256);
        shape.fill = QColor(std::rand() % 256, std::rand() % 256, std::rand() % 256);
        scene.push_back(shape);
    }
    return scene;
}

// Builds the graphical object for one scene entry; the caller owns it. Any change of geometry or
// colour here needs the same change in drawDirectly, or the two painting rows no longer draw the
// same picture.
std::unique_ptr<GObject> toGObject(const SceneShape& s) {
    std::unique_ptr<GObject> object;
    switch (s.kind) {
    case 0:
        object = std::make_unique<GRect>(s.x, s.y, s.width, s.height);
        break;
    case 1:
        object = std::make_unique<GOval>(s.x, s.y, s.width, s.height);
        break;
    case 2:
        object = std::make_unique<GArc>(s.x, s.y, s.width, s.height, 45, 270);
        break;
    case 3:
        object = std::make_unique<GLine>(s.x, s.y, s.x + s.width, s.y + s.height);
        break;
    case 4:
        object = std::make_unique<GRoundRect>(s.x, s.y, s.width, s.height, 10);
        break;
    default: {
        auto polygon = std::make_unique<GPolygon>();
        // The vertices are relative to the polygon's own origin, which setLocation then places;
        // drawDirectly adds x and y to each vertex instead.
        polygon->addVertexes({0, 0, s.width, 0, s.width / 2, s.height});
        polygon->setLocation(s.x, s.y);
        object = std::move(polygon);
    }
    }
    object->setColor(s.color.red(), s.color.green(), s.color.blue());
    // A line has no interior, so it gets no fill, matching the NoBrush in drawDirectly.
    if (s.kind != 3) {
        object->setFillColor(s.fill.red(), s.fill.green(), s.fill.blue());
        object->setFilled(true);
    }
    return object;
}

// The same drawing calls and painter set-up, without graphical objects.
void drawDirectly(QPainter& painter, const SceneShape& s) {
    QPen pen(s.color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(99);
    painter.setPen(pen);
    painter.setBrush(s.kind == 3 ? QBrush(Qt::NoBrush) : QBrush(s.fill));
    // The hints, opacity and transform are set again for each shape, although they hardly change,
    // so their cost is part of the measured time.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setOpacity(1.0);
    painter.setTransform(QTransform());
    // The scene holds whole numbers only, so these conversions lose nothing.
    const QRect box(int(s.x), int(s.y), int(s.width), int(s.height));
    switch (s.kind) {
    case 0:
        // Rectangles are drawn without antialiasing; it is switched back on afterwards for the
        // shapes that need it.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(box);
        painter.setRenderHint(QPainter::Antialiasing, true);
        break;
    case 1:
        painter.drawEllipse(box);
        break;
    case 2:
        // QPainter counts angles in sixteenths of a degree: 45 becomes 720 and 270 becomes 4320.
        painter.drawChord(box, 45 * 16, 270 * 16);
        break;
    case 3:
        painter.drawLine(int(s.x), int(s.y), int(s.x + s.width), int(s.y + s.height));
        break;
    case 4:
        // Radii of 5 correspond to the 10 given to GRoundRect in toGObject.
        painter.drawRoundedRect(box, 5.0, 5.0, Qt::AbsoluteSize);
        break;
    default:
        painter.drawPolygon(
            QPolygonF({{s.x, s.y}, {s.x + s.width, s.y}, {s.x + s.width / 2, s.y + s.height}}),
            Qt::OddEvenFill);
    }
}

void BM_PaintCompound(benchmark::State& state) {
    const std::vector<SceneShape> scene = makeScene();
    // Owns the shapes, while the compound is handed bare pointers. Declared before the compound,
    // it is destroyed after it.
    std::vector<std::unique_ptr<GObject>> objects;
    GCompound compound;
    for (const SceneShape& shape : scene) {
        objects.push_back(toGObject(shape));
        compound.add(objects.back().get());
    }
    QImage image(IMAGE_WIDTH, IMAGE_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        // Made anew in each iteration, so the painter has finished with the image before the next
        // fill. Its set-up and the fill are timed here and in BM_PaintDirectQPainter alike.
        QPainter painter(&image);
        compound.draw(&painter);
    }
    // Empties the compound while the shapes it points to still exist.
    compound.removeAll();
    state.SetItemsProcessed(state.iterations() * SHAPE_COUNT);
}

void BM_PaintDirectQPainter(benchmark::State& state) {
    const std::vector<SceneShape> scene = makeScene();
    QImage image(IMAGE_WIDTH, IMAGE_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const SceneShape& shape : scene) {
            drawDirectly(painter, shape);
        }
    }
    state.SetItemsProcessed(state.iterations() * SHAPE_COUNT);
}

} // namespace

// Each shape's row is registered just before its Qt path's, which puts them side by side in the
// output.
BENCHMARK(BM_ContainsRect);
BENCHMARK(BM_QtPathContainsRect);
BENCHMARK(BM_ContainsOval);
BENCHMARK(BM_QtPathContainsOval);
BENCHMARK(BM_ContainsArc);
BENCHMARK(BM_QtPathContainsArc);
BENCHMARK(BM_ContainsLine);
BENCHMARK(BM_ContainsPolygon);
BENCHMARK(BM_QtPathContainsPolygon);
BENCHMARK(BM_ContainsRoundRect);
BENCHMARK(BM_QtPathContainsRoundRect);
BENCHMARK(BM_PaintCompound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDirectQPainter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Painting needs a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must come before the QGuiApplication, which picks its platform plugin when constructed.
        // A value already set by the user is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Runs after QGuiApplication has taken its own options out of argc and argv, leaving the rest
    // for the benchmark library. The event loop is not started: the benchmarks run directly on the
    // main thread.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
