/*
 * Pins down the value semantics of points, dimensions, rectangles and alignments: text forms,
 * comparison, containment, hashing and parsing. Points and dimensions compare with a tolerance,
 * while the order of rectangles is exact. Several cases sit right on an edge, because that is
 * where the rules for points and for rectangles differ.
 */
#include "graphics/gtypes.h"

#include <gtest/gtest.h>

#include "collections/hashcode.h"
#include "util/gmath.h"

#include <cmath>
#include <limits>
#include <sstream>

TEST(GTypesTest, TextForms) {
    EXPECT_EQ(GPoint(1, 2).toString(), "(1, 2)");
    EXPECT_EQ(GPoint().toString(), "(0, 0)");
    EXPECT_EQ(GDimension(3.25, 4).toString(), "(3.25, 4)");
    EXPECT_EQ(GRectangle(0.5, 0, 10, 20).toString(), "(0.5, 0, 10, 20)");
    // Numbers use the stream default of six significant digits, so 1/3 becomes 0.333333 and whole
    // values show no decimal point.
    EXPECT_EQ(GPoint(1.0 / 3, 0).toString(), "(0.333333, 0)");

    std::ostringstream out;
    out.precision(2);
    // The operators honour the target stream's own settings, so fixed with precision 2 turns 1
    // into 1.00.
    out << std::fixed << GPoint(1, 2) << GRectangle(GPoint(1, 2), GDimension(3, 4));
    EXPECT_EQ(out.str(), "(1.00, 2.00)(1.00, 2.00, 3.00, 4.00)");
}

TEST(GTypesTest, EqualityUsesTolerance) {
    double x = 1000;
    // Adds a little more than half the gap between neighbouring doubles near 1000, so the sum
    // rounds up to the very next double.
    double nearX = x + x * std::numeric_limits<double>::epsilon() / 2;
    ASSERT_NE(x, nearX);
    EXPECT_EQ(GPoint(x, 5), GPoint(nearX, 5));
    // Order must agree with equality: of two points that count as equal, neither may be less than
    // the other.
    EXPECT_FALSE(GPoint(x, 5) < GPoint(nearX, 5));
    EXPECT_FALSE(GPoint(nearX, 5) < GPoint(x, 5));
    EXPECT_TRUE(GPoint(x, 5) <= GPoint(nearX, 5));
    EXPECT_FALSE(GPoint(5, x) < GPoint(5, nearX));
    EXPECT_FALSE(GDimension(x, 1) < GDimension(nearX, 1));
    EXPECT_NE(GPoint(1, 2), GPoint(1, 2.5));
    EXPECT_EQ(GDimension(x, 1), GDimension(nearX, 1));
    EXPECT_EQ(GRectangle(x, 0, 1, 1), GRectangle(nearX, 0, 1, 1));
    EXPECT_NE(GRectangle(1, 2, 3, 4), GRectangle(1, 2, 3, 5));
}

TEST(GTypesTest, VectorAngleAndDistanceOfAPoint) {
    // The y axis points down, so a point with negative y lies above the origin, at 90 degrees.
    EXPECT_DOUBLE_EQ(vectorAngle(GPoint(0, -2)), 90);
    EXPECT_DOUBLE_EQ(vectorDistance(GPoint(-3, 4)), 5);
}

TEST(GTypesTest, PointAndDimensionOrder) {
    // x decides first, and y counts only when the x values are equal.
    EXPECT_LT(GPoint(1, 9), GPoint(2, 0));
    EXPECT_LT(GPoint(1, 1), GPoint(1, 2));
    EXPECT_GT(GPoint(1, 2), GPoint(1, 1));
    EXPECT_GE(GPoint(1, 2), GPoint(1, 2));
    EXPECT_LT(GDimension(5, 1), GDimension(5, 2));
    EXPECT_FALSE(GDimension(5, 2) < GDimension(5, 2));
}

TEST(GTypesTest, RectangleOrderIsExactAndFieldByField) {
    EXPECT_LT(GRectangle(1, 2, 3, 4), GRectangle(1, 2, 3, 5));
    EXPECT_GT(GRectangle(2, 0, 0, 0), GRectangle(1, 9, 9, 9));
    EXPECT_LE(GRectangle(1, 2, 3, 4), GRectangle(1, 2, 3, 4));
    EXPECT_FALSE(GRectangle(1, 2, 3, 4) < GRectangle(1, 2, 3, 4));
    double nan = std::nan("");
    // Neither NaN is less than the other, so the comparison moves on to y, where 0 < 1. A test for
    // x != x would have stopped at the first field.
    EXPECT_LT(GRectangle(nan, 0, 0, 0), GRectangle(nan, 1, 0, 0));
}

TEST(GTypesTest, Scaling) {
    EXPECT_EQ(GPoint(1, -2) * 3, GPoint(3, -6));
    EXPECT_EQ(GDimension(2, 4) * 0.5, GDimension(1, 2));
}

TEST(GTypesTest, RectangleContainsPoint) {
    GRectangle r(0, 0, 10, 10);
    // The left and top edges belong to the rectangle, the right and bottom edges do not: 0 is
    // inside and 10 is outside.
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(GPoint(9.5, 9.5)));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 10));
    EXPECT_FALSE(r.contains(-0.1, 5));
}

TEST(GTypesTest, RectangleContainsRectangle) {
    GRectangle r(0, 0, 10, 10);
    // Unlike a point, an inner rectangle may reach the far edge: 2 + 8 = 10 still fits, 2 + 9 = 11
    // does not.
    EXPECT_TRUE(r.contains(GRectangle(2, 2, 8, 8)));
    EXPECT_FALSE(r.contains(GRectangle(2, 2, 9, 9)));
    EXPECT_FALSE(r.contains(GRectangle(-1, 2, 3, 3)));
}

TEST(GTypesTest, RectangleIntersects) {
    GRectangle r(0, 0, 10, 10);
    // Touching counts: the two share only the corner (10, 10).
    EXPECT_TRUE(r.intersects(GRectangle(10, 10, 5, 5)));
    EXPECT_TRUE(GRectangle(10, 10, 5, 5).intersects(r));
    EXPECT_FALSE(r.intersects(GRectangle(10.5, 0, 5, 5)));
    EXPECT_FALSE(r.intersects(GRectangle(0, -6, 5, 5)));
    EXPECT_TRUE(r.intersects(GRectangle(2, 2, 1, 1)));
}

TEST(GTypesTest, EmptyAndEnlarged) {
    EXPECT_TRUE(GRectangle(0, 0, 0, 5).isEmpty());
    EXPECT_TRUE(GRectangle(0, 0, 5, -1).isEmpty());
    EXPECT_FALSE(GRectangle(0, 0, 0.1, 0.1).isEmpty());
    GRectangle r(10, 10, 5, 5);
    // The amount is added on every side: the corner moves from 10 to 8 and each side grows from 5
    // to 5 + 2 * 2 = 9.
    EXPECT_EQ(r.enlargedBy(2), GRectangle(8, 8, 9, 9));
    EXPECT_EQ(r, GRectangle(10, 10, 5, 5));
}

TEST(GTypesTest, ConstructorsAgree) {
    GRectangle expected(1, 2, 3, 4);
    EXPECT_EQ(GRectangle(1, 2, GDimension(3, 4)), expected);
    EXPECT_EQ(GRectangle(GPoint(1, 2), 3, 4), expected);
    EXPECT_EQ(GRectangle(GPoint(1, 2), GDimension(3, 4)), expected);
    // Negative sizes are kept as given, neither clamped to zero nor turned around.
    EXPECT_EQ(GRectangle(0, 0, -3, -4).toString(), "(0, 0, -3, -4)");
}

TEST(GTypesTest, HashesCombineFieldsInOrder) {
    EXPECT_EQ(hashCode(GPoint(1, 2)), hashCode(1.0, 2.0));
    EXPECT_EQ(hashCode(GDimension(3, 4)), hashCode(3.0, 4.0));
    EXPECT_EQ(hashCode(GRectangle(1, 2, 3, 4)), hashCode(1.0, 2.0, 3.0, 4.0));
    EXPECT_NE(hashCode(GPoint(1, 2)), hashCode(GPoint(2, 1)));
    EXPECT_GE(hashCode(GRectangle(-1, -2, -3, -4)), 0);
}

TEST(GTypesTest, AlignmentTexts) {
    EXPECT_EQ(toString(HALIGN_CENTER), "Center");
    EXPECT_EQ(toString(HALIGN_LEFT), "Left");
    EXPECT_EQ(toString(HALIGN_RIGHT), "Right");
    EXPECT_EQ(toString(VALIGN_MIDDLE), "Middle");
    EXPECT_EQ(toString(VALIGN_TOP), "Top");
    EXPECT_EQ(toString(VALIGN_BOTTOM), "Bottom");
}

TEST(GTypesTest, ParsingAlignments) {
    struct Case {
        const char* text;
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
    };
    // Case and surrounding blanks do not matter, and a direction that is not mentioned falls back
    // to center or middle. When words compete, left beats stretch and top beats bottom, whatever
    // their order: "stretch left" is left horizontally but still stretches vertically.
    const Case cases[] = {
        {"  North-West \t", HALIGN_LEFT, VALIGN_TOP},  {"", HALIGN_CENTER, VALIGN_MIDDLE},
        {"stretch left", HALIGN_LEFT, VALIGN_STRETCH}, {"SOUTH EAST", HALIGN_RIGHT, VALIGN_BOTTOM},
        {"Right", HALIGN_RIGHT, VALIGN_MIDDLE},        {"justify", HALIGN_STRETCH, VALIGN_STRETCH},
        {"bottom top", HALIGN_CENTER, VALIGN_TOP},     {"middle", HALIGN_CENTER, VALIGN_MIDDLE},
    };
    for (const Case& c : cases) {
        // Adds the text being parsed to a failure message, since all cases share the same two
        // checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toHorizontalAlignment(c.text), c.horizontal);
        EXPECT_EQ(toVerticalAlignment(c.text), c.vertical);
    }
}

TEST(GTypesTest, QtAlignmentFlags) {
    EXPECT_EQ(toQtAlignment(HALIGN_LEFT), Qt::AlignLeft);
    EXPECT_EQ(toQtAlignment(HALIGN_CENTER), Qt::AlignHCenter);
    EXPECT_EQ(toQtAlignment(HALIGN_STRETCH), Qt::AlignJustify);
    EXPECT_EQ(toQtAlignment(HALIGN_RIGHT), Qt::AlignRight);
    // A value outside the enumeration ends up as right, and in the vertical version as bottom.
    EXPECT_EQ(toQtAlignment(static_cast<HorizontalAlignment>(42)), Qt::AlignRight);
    EXPECT_EQ(toQtAlignment(VALIGN_TOP), Qt::AlignTop);
    EXPECT_EQ(toQtAlignment(VALIGN_MIDDLE), Qt::AlignVCenter);
    // Only the horizontal stretch becomes a justify flag; the vertical one is placed at the top.
    EXPECT_EQ(toQtAlignment(VALIGN_STRETCH), Qt::AlignTop);
    EXPECT_EQ(toQtAlignment(VALIGN_BOTTOM), Qt::AlignBottom);
    EXPECT_EQ(toQtAlignment(static_cast<VerticalAlignment>(42)), Qt::AlignBottom);
}
