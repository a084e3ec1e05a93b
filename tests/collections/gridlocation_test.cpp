/*
 * Pins down how a grid location is printed, ordered, hashed and read, and how a range of locations
 * tests membership and is walked. One idea links the tests: locations are ordered by row first and
 * then by column. A range uses that order for contains and isEmpty, while its iterators visit only
 * the cells of the rectangle, by rows or by columns.
 */
#include "collections/gridlocation.h"

#include "collections/hashcode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

TEST(GridLocation, TextForm) {
    EXPECT_EQ(GridLocation(2, 3).toString(), "r2c3");
    EXPECT_EQ(GridLocation(-1, 0).toString(), "r-1c0");
    EXPECT_EQ(GridLocation().toString(), "r0c0");
    std::ostringstream out;
    // Neither output adds a separator, so the two texts run together in the expected string.
    out << GridLocation(4, 5) << GridLocationRange(0, 0, 2, 3);
    EXPECT_EQ(out.str(), "r4c5r0c0 .. r2c3");
}

TEST(GridLocation, OrderIsRowThenColumn) {
    const GridLocation r0c0(0, 0), r0c1(0, 1), r1c0(1, 0), r0c99(0, 99);
    EXPECT_TRUE(r0c0 < r0c1 && r0c1 < r1c0);
    EXPECT_TRUE(r1c0 > r0c99);
    EXPECT_TRUE(r0c1 <= r0c1 && r0c0 <= r0c1 && !(r0c1 <= r0c0));
    EXPECT_TRUE(r0c1 >= r0c1 && r1c0 >= r0c99 && !(r0c0 >= r0c1));
    EXPECT_TRUE(r0c0 == GridLocation() && r0c0 != r0c1);
    EXPECT_EQ(hashCode(r0c0), 177573);
    // The expected value works out as (5381 + 2) * 33 + 1, so row and column are not
    // interchangeable.
    EXPECT_EQ(hashCode(GridLocation(1, 2)), 177640);
}

TEST(GridLocation, Input) {
    // Blanks are accepted before the r and before either number, but not before the c, so "r2c 3"
    // reads and "r2 c3" fails. The letters must be lower case.
    const struct {
        const char* text;
        bool reads;
        GridLocation expected;
    } cases[] = {
        {"r2c3", true, {2, 3}},     {"  r2c3", true, {2, 3}},
        {"r2c 3", true, {2, 3}},    {"r 2c3", true, {2, 3}},
        {"r-1c-2", true, {-1, -2}}, {"r+4c5", true, {4, 5}},
        {"r2 c3", false, {}},       {"R2C3", false, {}},
        {"2,3", false, {}},         {"x1c2", false, {}},
        {"r2", false, {}},          {"rc3", false, {}},
        {"r2c", false, {}},         {"", false, {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // No case expects (7, 8) from its text, so finding it afterwards proves that a failed read
        // left the target alone, rather than resetting it to (0, 0).
        GridLocation location(7, 8);
        in >> location;
        EXPECT_EQ(!in.fail(), c.reads) << c.text;
        EXPECT_EQ(location, c.reads ? c.expected : GridLocation(7, 8)) << c.text;
    }
}

TEST(GridLocationRange, EmptinessAndContainment) {
    const GridLocationRange square(0, 0, 2, 2);
    EXPECT_FALSE(square.isEmpty());
    // r1c5 lies between r0c0 and r2c2 in row order, although column 5 is outside the rectangle.
    // r2c3 comes after the end and is refused.
    EXPECT_TRUE(square.contains({1, 5})) << "location order, not the rectangle";
    EXPECT_TRUE(square.contains({2, 2}));
    EXPECT_FALSE(square.contains({2, 3}));
    EXPECT_FALSE(square.contains({0, -1}));

    // The start comes after the end in location order, which makes the range empty. Both ends
    // belong to a range, so equal ends still hold one location.
    EXPECT_TRUE(GridLocationRange(1, 0, 0, 5).isEmpty());
    const GridLocationRange single(GridLocation(1, 1), GridLocation(1, 1), false);
    EXPECT_FALSE(single.isEmpty());
    EXPECT_TRUE(single.contains({1, 1}));
    EXPECT_FALSE(single.contains({1, 2}));
    EXPECT_FALSE(single.isRowMajor());
    EXPECT_EQ(single.startLocation(), GridLocation(1, 1));
    EXPECT_EQ(single.endLocation(), GridLocation(1, 1));
    EXPECT_EQ(GridLocationRange(1, 2, 3, 4).toString(), "r1c2 .. r3c4");
}

TEST(GridLocationRange, IteratorsWalkTheRectangle) {
    const GridLocationRange byRows(0, 0, 1, 1);
    EXPECT_EQ(*byRows.begin(), GridLocation(0, 0));
    // The end iterator can be read here, and gives one past the last row and one past the last
    // column.
    EXPECT_EQ(*byRows.end(), GridLocation(2, 2));

    std::vector<std::string> seen;
    for (const GridLocation& location : GridLocationRange(1, 1, 2, 3)) {
        seen.push_back(location.toString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"r1c1", "r1c2", "r1c3", "r2c1", "r2c2", "r2c3"}));
    seen.clear();
    for (const GridLocation& location : GridLocationRange(1, 1, 2, 2, false)) {
        seen.push_back(location.toString());
    }
    // With false as the last argument the row changes fastest, so column 1 is finished before
    // column 2 begins.
    EXPECT_EQ(seen, (std::vector<std::string>{"r1c1", "r2c1", "r1c2", "r2c2"}));
}
