/*
 * Checks the geometry, hit testing, text form and drawing of the concrete shapes. Shapes are made
 * by small factory functions, so a table row or a loop gets a fresh object each time and no state
 * passes between cases. HIT_CASES pairs those factories with points just inside and just outside
 * each outline. The remaining tests cover bounds, end points, polygon building and corner checks,
 * then paint shapes and sample pixels.
 */
#include "graphics/gshapes.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/rendering.h"

namespace {

using ShapeFactory = std::function<std::unique_ptr<GObject>()>;

// Takes ownership of the shape and returns it as a GObject pointer, so a factory can wrap its
// make_unique call in it.
template <typename Shape>
std::unique_ptr<GObject> filled(std::unique_ptr<Shape> shape) {
    shape->setFilled(true);
    return shape;
}

// One point tried against a new shape. The first field is only a label for the failure message.
struct HitCase {
    const char* shape;
    ShapeFactory make;
    double x;
    double y;
    bool expected;
};

const ShapeFactory OVAL = [] { return std::make_unique<GOval>(0, 0, 100, 50); };
const ShapeFactory FLAT_OVAL = [] { return std::make_unique<GOval>(0, 0, 0, 50); };
const ShapeFactory ARC = [] { return std::make_unique<GArc>(0, 0, 100, 100, 0, 90); };
const ShapeFactory FILLED_ARC = [] {
    return filled(std::make_unique<GArc>(0, 0, 100, 100, 0, 90));
};
// Runs from 350 degrees through 0 to 10, so comparing an angle with the start and end alone would
// not be enough.
const ShapeFactory WRAPPING_ARC = [] { return std::make_unique<GArc>(0, 0, 100, 100, 350, 20); };
const ShapeFactory LINE = [] { return std::make_unique<GLine>(0, 0, 10, 0); };
const ShapeFactory POINT_LINE = [] { return std::make_unique<GLine>(5, 5, 5, 5); };
// The last point is not joined back to the first explicitly, unlike in CLOSED_TRIANGLE, which
// repeats its first point.
const ShapeFactory SQUARE = [] {
    return std::make_unique<GPolygon>(std::initializer_list<double>{0, 0, 10, 0, 10, 10, 0, 10});
};
const ShapeFactory MOVED_SQUARE = [] {
    auto polygon =
        std::make_unique<GPolygon>(std::initializer_list<double>{0, 0, 10, 0, 10, 10, 0, 10});
    polygon->setLocation(100, 0);
    return polygon;
};
const ShapeFactory CLOSED_TRIANGLE = [] {
    return std::make_unique<GPolygon>(
        std::initializer_list<GPoint>{{0, 0}, {20, 0}, {0, 20}, {0, 0}});
};
const ShapeFactory RECT = [] { return std::make_unique<GRect>(10, 10, 20, 20); };
// The corner value is the full width of the curve, so 20 means a radius of 10. (10, 0.5) is
// therefore inside; with a radius of 20 it would lie about 21.9 from (20, 20) and be cut off.
const ShapeFactory ROUND = [] { return std::make_unique<GRoundRect>(0, 0, 100, 100, 20); };
const ShapeFactory SQUARE_CORNERS = [] { return std::make_unique<GRoundRect>(0, 0, 100, 100, 0); };

// The factories are copied in here, so they must be defined above. Ovals include their outline:
// (100, 26) misses because 1 + (1/25)^2 exceeds 1. Angles run counterclockwise with y pointing
// down, so 90 degrees is at the top, and (99.8, 54) lies at about -4.6 degrees. The tolerance for
// lines falls between 1.4 and 1.6: from (5, 5), the point (6, 6) is about 1.41 away and hits,
// while (7, 5) is 2 away and misses. Rectangles include their left and top edges but not the right
// one.
const HitCase HIT_CASES[] = {
    {"oval centre", OVAL, 50, 25, true},
    {"oval on its right end", OVAL, 100, 25, true},
    {"oval just outside", OVAL, 100, 26, false},
    {"oval box corner", OVAL, 1, 1, false},
    {"oval of width 0", FLAT_OVAL, 0, 25, false},
    {"arc outline at 0 degrees", ARC, 100, 50, true},
    {"arc outline at 90 degrees", ARC, 50, 0, true},
    {"arc centre, unfilled", ARC, 50, 50, false},
    {"arc outline at 180 degrees", ARC, 0, 50, false},
    {"filled arc inside sector", FILLED_ARC, 60, 40, true},
    {"filled arc outside sector", FILLED_ARC, 40, 60, false},
    {"arc across 0 degrees, below", WRAPPING_ARC, 99.8, 54, true},
    {"arc across 0 degrees, opposite", WRAPPING_ARC, 0, 50, false},
    {"line within tolerance", LINE, 5, 1.4, true},
    {"line beyond tolerance", LINE, 5, 1.6, false},
    {"line near its start", LINE, -1, 0, true},
    {"line past its end", LINE, 12, 0, false},
    {"line of no length, near", POINT_LINE, 6, 6, true},
    {"line of no length, away", POINT_LINE, 7, 5, false},
    {"polygon inside", SQUARE, 5, 5, true},
    {"polygon outside", SQUARE, 15, 5, false},
    {"moved polygon inside", MOVED_SQUARE, 105, 5, true},
    {"moved polygon at old place", MOVED_SQUARE, 5, 5, false},
    {"closed polygon inside", CLOSED_TRIANGLE, 5, 5, true},
    {"closed polygon beyond hypotenuse", CLOSED_TRIANGLE, 15, 15, false},
    {"rect top-left edge", RECT, 10, 10, true},
    {"rect right edge", RECT, 30, 15, false},
    {"round rect corner cut off", ROUND, 0.5, 0.5, false},
    {"round rect top edge", ROUND, 10, 0.5, true},
    {"round rect left edge", ROUND, 0.5, 50, true},
    {"round rect bottom-right curve", ROUND, 99, 99, false},
    {"round rect outside box", ROUND, 100, 50, false},
    {"corner 0 keeps its corner", SQUARE_CORNERS, 0, 0, true},
};

} // namespace

TEST(GShapesTest, HitTests) {
    for (const HitCase& hit : HIT_CASES) {
        EXPECT_EQ(hit.make()->contains(hit.x, hit.y), hit.expected)
            << hit.shape << " at (" << hit.x << ", " << hit.y << ")";
    }
}

TEST(GShapesTest, HitTestsIgnoreTransforms) {
    GRect rect(0, 0, 10, 10);
    rect.rotate(45);
    rect.scale(3);
    // Points are compared with the untransformed 0..10 box, whatever is drawn on screen.
    EXPECT_TRUE(rect.contains(5, 5));
    EXPECT_FALSE(rect.contains(20, 20));
}

TEST(GShapesTest, ArcAnglesAndBounds) {
    const GArc quarter(0, 0, 100, 100, 0, 90);
    // The curve runs from (100, 50) to (50, 0), so the box covers just that quarter, not the whole
    // 100 by 100 frame.
    const GRectangle bounds = quarter.getBounds();
    EXPECT_NEAR(bounds.x, 50, 1e-9);
    EXPECT_NEAR(bounds.y, 0, 1e-9);
    EXPECT_NEAR(bounds.width, 50, 1e-9);
    EXPECT_NEAR(bounds.height, 50, 1e-9);
    GArc filledQuarter(0, 0, 100, 100, 0, 90);
    filledQuarter.setFilled(true);
    // Filling adds the centre (50, 50), which is already a corner of the box, so the width does
    // not change.
    EXPECT_NEAR(filledQuarter.getBounds().width, 50, 1e-9);
    // The sweep from 45 to 135 degrees passes the top at 90. A box built from the two ends alone
    // would start at about y = 14.6 instead of 0.
    EXPECT_NEAR(GArc(0, 0, 100, 100, 45, 90).getBounds().y, 0, 1e-9);
    EXPECT_NEAR(GArc(0, 0, 100, 100, 180, -90).getBounds().height, 50, 1e-9);
    // These four arguments are width, height, start and sweep. With a sweep of 0 the end is the
    // start, at the top centre.
    EXPECT_NEAR(GArc(100, 50, 90, 0).getEndPoint().x, 50, 1e-9);
    EXPECT_NEAR(quarter.getStartPoint().x, 100, 1e-9);
    EXPECT_NEAR(quarter.getEndPoint().y, 0, 1e-9);

    // A negative sweep runs clockwise, here from 10 to -10 degrees. (99.2, 58) lies at about -9.2
    // degrees, just within it.
    GArc arc(0, 0, 100, 100, 10, -20);
    EXPECT_TRUE(arc.contains(99.5, 50));
    EXPECT_TRUE(arc.contains(99.2, 58));
    // A sweep beyond 360 covers the full turn, so the point at 180 degrees is now on the arc.
    arc.setSweepAngle(400);
    EXPECT_TRUE(arc.contains(0, 50));
    arc.setFrameRectangle(10, 20, 30, 40);
    EXPECT_EQ(arc.getFrameRectangle(), GRectangle(10, 20, 30, 40));
    EXPECT_EQ(arc.getStartAngle(), 10);
}

TEST(GShapesTest, LineEndsAndBounds) {
    GLine line(10, 10, 0, 5);
    // The line runs up and to the left, yet its bounds start at the smaller coordinates and have
    // positive sizes.
    EXPECT_EQ(line.getBounds(), GRectangle(0, 5, 10, 5));
    EXPECT_EQ(line.getWidth(), 10);
    EXPECT_EQ(line.getHeight(), 5);
    GLine diagonal(0, 0, 10, 10);
    // Moving the start leaves the end where it was, whereas move shifts both: 1 + 5 is 6 and 10 +
    // 5 is 15.
    diagonal.setStartPoint(1, 1);
    EXPECT_EQ(diagonal.getEndX(), 10);
    EXPECT_EQ(diagonal.getEndY(), 10);
    diagonal.move(5, 0);
    EXPECT_EQ(diagonal.getStartX(), 6);
    EXPECT_EQ(diagonal.getEndX(), 15);
    diagonal.setEndPoint(GPoint(0, 0));
    EXPECT_EQ(diagonal.getEndPoint().x, 0);
    EXPECT_EQ(diagonal.getStartPoint().x, 6);
    EXPECT_EQ(GLine(GPoint(1, 2), GPoint(3, 4)).getLineStyle(), GObject::LINE_SOLID);
    EXPECT_EQ(GLine(0, 0, 1, 1, GObject::LINE_DOT).getLineStyle(), GObject::LINE_DOT);
}

TEST(GShapesTest, PolygonVertexes) {
    GPolygon polygon;
    // Numbers are taken in pairs, so the leftover 3 adds no vertex.
    polygon.addVertexes({1, 2, 3});
    ASSERT_EQ(polygon.getVertexCount(), 1);
    EXPECT_EQ(polygon.getVertex(0).x, 1);
    polygon.addVertex(10, 10);
    // An edge is measured from the last vertex: (10, 10) plus (5, 0) gives (15, 10).
    polygon.addEdge(5, 0);
    EXPECT_EQ(polygon.getVertex(2).x, 15);
    EXPECT_EQ(polygon.getVertex(2).y, 10);
    // 90 degrees points up, towards smaller y, so 10 - 10 gives 0.
    polygon.addPolarEdge(10, 90);
    EXPECT_NEAR(polygon.getVertex(3).x, 15, 1e-9);
    EXPECT_NEAR(polygon.getVertex(3).y, 0, 1e-9);
    polygon.addEdges({1, 1, 2});
    EXPECT_EQ(polygon.getVertexCount(), 5);
    polygon.setVertex(0, GPoint(-5, -5));
    EXPECT_EQ(polygon.getVertices()[0].x, -5);
    // Vertices are relative to the location, so the left edge is at 100 - 5 = 95. They span x from
    // -5 to 16, the latter from the edge (1, 1) after (15, 0), which gives the width of 21.
    polygon.setLocation(100, 0);
    EXPECT_EQ(polygon.getBounds().x, 95);
    EXPECT_EQ(polygon.getWidth(), 21);
    EXPECT_EQ(messageOf([&] { polygon.getVertex(9); }).rfind("Vector::get: index of 9", 0), 0u);
    polygon.clear();
    EXPECT_EQ(polygon.getBounds(), GRectangle(100, 0, 0, 0));
    // Clearing removes the vertices but not the point where edges continue. That was (16, 1), so
    // the new vertex has x = 17.
    polygon.addEdge(1, 1);
    EXPECT_EQ(polygon.getVertex(0).x, 17);
    // A single vertex encloses no area, so not even its own position is inside.
    EXPECT_FALSE(GPolygon({GPoint(0, 0)}).contains(0, 0));
}

TEST(GShapesTest, RoundRectCornerIsChecked) {
    EXPECT_EQ(messageOf([] { GRoundRect(10, 10, -1); }),
              "GRoundRect::constructor:  corner must be non-negative but was -1.000000");
    GRoundRect round(0, 0, 10, 20, 4);
    EXPECT_EQ(messageOf([&] { round.setCorner(-2); }),
              "GRoundRect::setCorner:  corner must be non-negative but was -2.000000");
    // The refused value leaves the earlier corner in place. Zero is accepted below.
    EXPECT_EQ(round.getCorner(), 4);
    round.setCorner(0);
    EXPECT_EQ(round.getCorner(), 0);
    EXPECT_EQ(GRoundRect::DEFAULT_CORNER, 10.0);
}

TEST(GShapesTest, TextForms) {
    EXPECT_EQ(GArc(0, 0, 100, 50, 0, 90).toString(),
              "GArc(x=0.000000,y=0.000000,w=100.000000,h=50.000000, start=0 sweep=90)");
    EXPECT_EQ(GArc(100, 50, 45.5, -30).toString(),
              "GArc(x=0.000000,y=0.000000,w=100.000000,h=50.000000, start=45.5 sweep=-30)");
    // The shared part prints w and h as 0 for lines and polygons, although getWidth and getHeight
    // work out their extent. The end point or vertex count follows instead.
    EXPECT_EQ(GLine(0, 0, 10, 20).toString(),
              "GLine(x=0.000000,y=0.000000,w=0.000000,h=0.000000,x2=10 y2=20)");
    EXPECT_EQ(GOval(1, 2, 3, 4).toString(), "GOval(x=1.000000,y=2.000000,w=3.000000,h=4.000000)");
    EXPECT_EQ(GPolygon({0, 0, 5, 5, 0, 5}).toString(),
              "GPolygon(x=0.000000,y=0.000000,w=0.000000,h=0.000000,vertices=3)");
    EXPECT_EQ(GRoundRect(0, 0, 10, 20, 4).toString(),
              "GRoundRect(x=0.000000,y=0.000000,w=10.000000,h=20.000000,corner=4.000000)");
    for (const auto& [shape, type] :
         std::initializer_list<std::pair<ShapeFactory, std::string>>{{ARC, "GArc"},
                                                                     {LINE, "GLine"},
                                                                     {OVAL, "GOval"},
                                                                     {SQUARE, "GPolygon"},
                                                                     {RECT, "GRect"},
                                                                     {ROUND, "GRoundRect"}}) {
        EXPECT_EQ(shape()->getType(), type);
    }
}

TEST(GShapesTest, FilledShapesPaintTheirFillColor) {
    for (const ShapeFactory& make : {OVAL, FILLED_ARC, SQUARE, RECT, ROUND}) {
        std::unique_ptr<GObject> shape = make();
        // Giving the fill colour as text also turns filling on, which the factories for unfilled
        // shapes rely on here.
        shape->setFillColor("orange");
        const GRectangle box = shape->getBounds();
        const QImage image = renderToImage(*shape, 120, 120);
        // This point must lie inside all five shapes. For the quarter arc the box is x 50..100 and
        // y 0..50, giving (80, 20), about 42.4 from the centre and so within the radius of 50.
        const int x = int(box.x + box.width * 0.6);
        const int y = int(box.y + box.height * 0.4);
        // The library's orange is FFC800, not the FFA500 that CSS uses for that name.
        EXPECT_EQ(pixelAt(image, x, y), QColor(0xFF, 0xC8, 0x00)) << shape->getType();
    }
}

TEST(GShapesTest, PolygonDrawsAtItsLocation) {
    GPolygon square({0, 0, 10, 0, 10, 10, 0, 10});
    square.setFillColor("blue");
    square.setLocation(50, 0);
    const QImage image = renderToImage(square);
    // The square's vertices still start at (0, 0), so the location has to be added when painting,
    // or it would show at (5, 5).
    EXPECT_EQ(pixelAt(image, 55, 5), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(image, 5, 5), QColor(Qt::white));
}

TEST(GShapesTest, HugeCoordinatesDrawWithoutOverflow) {
    // The rectangle spans -1e12 to 2e12 on both axes, far outside the int range, and still has to
    // cover the sampled pixel.
    GRect rect(-1e12, -1e12, 3e12, 3e12);
    rect.setFillColor("green");
    GLine line(0, 0, 1e300, 1e300);
    GOval oval(0, 0, 1e20, 1e20);
    // For the line and the oval it is enough that drawing returns, so no pixel is checked.
    renderToImage(line);
    renderToImage(oval);
    EXPECT_EQ(pixelAt(renderToImage(rect), 50, 50), QColor(Qt::green));
}
