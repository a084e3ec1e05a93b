/*
 * Pins the numeric helpers to known values: the constants, trigonometry in degrees, vector angles
 * and lengths, digit counts and tolerant comparison of doubles. The tests share no state and run
 * in any order. The sines, cosines and tangents get a tolerance of 1e-12, since converting degrees
 * to radians rounds.
 */
#include "util/gmath.h"

#include "collections/errormessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(GMath, Constants) {
    EXPECT_DOUBLE_EQ(PI, 3.14159265358979323846);
    EXPECT_DOUBLE_EQ(E, 2.71828182845904523536);
}

TEST(GMath, AnglesInDegrees) {
    EXPECT_DOUBLE_EQ(toRadians(180), PI);
    EXPECT_DOUBLE_EQ(toDegrees(PI / 2), 90);
    EXPECT_NEAR(sinDegrees(30), 0.5, 1e-12);
    EXPECT_NEAR(cosDegrees(60), 0.5, 1e-12);
    EXPECT_NEAR(tanDegrees(45), 1.0, 1e-12);
}

TEST(GMath, VectorAngleAndDistance) {
    struct Case {
        // Angles grow counter-clockwise while y grows downward, so (0, -1) gives 90 and (0, 1)
        // gives -90. The zero vector, which has no direction, gives 0.
        double x, y, angle;
    } cases[] = {
        {0, 0, 0}, {1, 0, 0}, {0, -1, 90}, {-1, -1, 135}, {0, 1, -90}, {1, -1, 45}, {-1, 1, -135},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vectorAngle(c.x, c.y), c.angle) << c.x << ", " << c.y;
    }
    EXPECT_DOUBLE_EQ(vectorDistance(3, 4), 5);
    EXPECT_DOUBLE_EQ(vectorDistance(0, 0), 0);
}

TEST(GMath, CountDigits) {
    struct Case {
        // The sign adds no digit and zero has none. In base 16, 255 is ff and 256 is 100, hence 2
        // and 3. INT_MIN has no positive int counterpart, so negating it as an int would overflow.
        int n, base, digits;
    } cases[] = {
        {0, 10, 0}, {7, 10, 1}, {-123, 10, 3}, {1000, 10, 4},     {255, 16, 2},      {256, 16, 3},
        {5, 1, 65}, {-1, 2, 1}, {8, 2, 4},     {INT_MAX, 10, 10}, {INT_MIN, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countDigits(c.n, c.base), c.digits) << c.n << " base " << c.base;
    }
    EXPECT_EQ(messageOf([] { countDigits(5, 0); }), "countDigits: base must be 1 or greater");
}

TEST(GMath, FloatingPointEqual) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double eps = std::numeric_limits<double>::epsilon();
    EXPECT_TRUE(floatingPointEqual(0.0, 0.0));
    EXPECT_FALSE(floatingPointEqual(0.0, 1e-300));
    EXPECT_TRUE(floatingPointEqual(1.0, 1.0 + eps));
    // The default tolerance lies between one and four epsilons at 1.0.
    EXPECT_FALSE(floatingPointEqual(1.0, 1.0 + 4 * eps));
    EXPECT_TRUE(floatingPointEqual(0.1 + 0.2, 0.3));
    // Unlike ==, the comparison denies that infinity equals itself.
    EXPECT_FALSE(floatingPointEqual(inf, inf));
    EXPECT_FALSE(floatingPointEqual(nan, nan));
    EXPECT_FALSE(floatingPointEqual(nan, 1.0));
    EXPECT_TRUE(floatingPointEqual(1.0, 1.4, 0.5));
    EXPECT_FALSE(floatingPointEqual(1.0, 1.6, 0.5));
    EXPECT_TRUE(floatingPointEqual(3.0, 3));
    EXPECT_FALSE(floatingPointEqual(3.5, 3));
}
