/*
 * Pins down how a tile reads its line, writes it back, turns, matches a neighbour and copies. The
 * labels keep their stored order through every turn; the orientation alone decides which label
 * stands on which side, and both the picture and the match follow from that. Most tests therefore
 * build a tile from a line and compare its line form, its joined labels and its picture. Malformed
 * lines are covered too: some are accepted as they stand and fail only when a side is needed.
 */
#include "puzzle.h"
#include "tile.h"

#include "system/error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Goes through the stream operator, so the tests cover it along with the tile.
std::string lineForm(const Tile& tile) {
    std::ostringstream out;
    out << tile;
    return out.str();
}

} // namespace

TEST(Tile, DefaultTile) {
    Tile tile;
    EXPECT_EQ(tile.getOrientation(), 0);
    EXPECT_EQ(lineForm(tile), "X X x x 0");
    EXPECT_EQ(tile.sidesStr(), "XXxx");
    EXPECT_EQ(tile.displayTileStr(), "  X\nx   X\n  x\n");
    for (Tile::Connection c : {Tile::ABOVE, Tile::RIGHT, Tile::BELOW, Tile::LEFT}) {
        EXPECT_TRUE(tile.isMatched(Tile(), c)) << c;
    }
}

// With five pieces the last is the orientation, and an empty one, as after a trailing blank,
// counts as 0. With any other number of pieces tried here, all are labels and the orientation is
// 0. The empty line has no labels, so its line form is the orientation alone.
TEST(Tile, LinesAndTheirForms) {
    const struct {
        const char* line;
        int orientation;
        const char* lineForm;
        const char* labels;
    } cases[] = {
        {"A a B b 3", 3, "A a B b 3", "AaBb"},
        {"C c B a", 0, "C c B a 0", "CcBa"},
        {"A a B b ", 0, "A a B b 0", "AaBb"},
        {"Ab cd E f 1", 1, "Ab cd E f 1", "AbcdEf"},
        {"A  B b", 0, "A  B b 0", "ABb"}, // two blanks give an empty label
        {"A a B", 0, "A a B 0", "AaB"},   // three labels, not checked
        {"A a B b c d", 0, "A a B b c d 0", "AaBbcd"},
        {"A a B b -2", -2, "A a B b -2", "AaBb"},
        {"", 0, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Tile tile(c.line);
        EXPECT_EQ(tile.getOrientation(), c.orientation);
        EXPECT_EQ(lineForm(tile), c.lineForm);
        EXPECT_EQ(tile.sidesStr(), c.labels);
    }
}

// Every line here states its orientation, since the line form writes it even when it is 0 and a
// line without one would come back longer.
TEST(Tile, LineFormRoundTrip) {
    for (const char* line : {"A a B b 3", "C c B a 0", "Ab cd E f 1", "X X x x 2"}) {
        Tile tile(line);
        Tile again(lineForm(tile));
        EXPECT_EQ(lineForm(again), line);
        EXPECT_EQ(again.displayTileStr(), tile.displayTileStr());
    }
}

TEST(Tile, NonIntegerOrientationFails) {
    try {
        Tile tile("A a B b c");
        // Reached only if the constructor lets the bad orientation through.
        FAIL() << "no error";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "stringToInteger: Illegal integer format: \"c\"");
    }
}

TEST(Tile, ShownSides) {
    // Stored labels 0..3 are "T", "R", "B", "L"; the picture shows top, left
    // and right, bottom as the tile stands at each orientation.
    const char* pictures[] = {
        "  T\nL   R\n  B\n",
        "  L\nB   T\n  R\n",
        "  B\nR   L\n  T\n",
        "  R\nT   B\n  L\n",
    };
    // With four different labels the picture shows where each one went. Counting sides clockwise
    // from the top, side s shows label (s - o) mod 4: at orientation 1 the top shows label 3, "L",
    // and the right side label 0, "T".
    Tile tile("T R B L");
    for (int o = 0; o < 4; o++) {
        tile.setOrientation(o);
        EXPECT_EQ(tile.displayTileStr(), pictures[o]) << o;
        EXPECT_EQ(tile.sidesStr(), "TRBL");
    }
    EXPECT_EQ(Tile("A a B b 3").displayTileStr(), "  a\nA   B\n  b\n");
    EXPECT_EQ(Tile("C c B a").displayTileStr(), "  C\na   c\n  B\n");
}

// Any number is stored and given back as it is. The failure comes later, when the picture needs a
// side: 7 throws there, and so does a tile with only three labels.
TEST(Tile, OrientationIsNotRangeChecked) {
    Tile tile("C c B a");
    tile.setOrientation(1);
    EXPECT_EQ(lineForm(tile), "C c B a 1");
    tile.setOrientation(7);
    EXPECT_EQ(tile.getOrientation(), 7);
    EXPECT_THROW(tile.displayTileStr(), ErrorException);
    EXPECT_THROW(Tile("A a B").displayTileStr(), ErrorException);
    // The most negative orientation is a whole number of turns, and no overflow.
    EXPECT_EQ(Tile("C c B a -2147483648").displayTileStr(), Tile("C c B a").displayTileStr());
}

// The connection says where the other tile lies as seen from the first. With t2 BELOW t1, the
// bottom of t1, "b", meets the top of t2, "B", and they match; with t2 ABOVE, "a" meets "C" and
// they don't.
TEST(Tile, MatchingBetweenTwoTiles) {
    Tile t1("A a B b 3");
    Tile t2("C c B a 2");
    EXPECT_EQ(t2.displayTileStr(), "  B\nc   a\n  C\n");
    const struct {
        const Tile& me;
        const Tile& other;
        Tile::Connection connection;
        bool matched;
    } cases[] = {
        {t1, t2, Tile::ABOVE, false}, {t1, t2, Tile::BELOW, true}, {t1, t2, Tile::LEFT, true},
        {t1, t2, Tile::RIGHT, false}, {t2, t1, Tile::ABOVE, true}, {t2, t1, Tile::BELOW, false},
        {t2, t1, Tile::LEFT, false},  {t2, t1, Tile::RIGHT, true},
    };
    for (const auto& c : cases) {
        // The cases hold references, so the address tells which tile is meant; copies in the table
        // would break this message.
        EXPECT_EQ(c.me.isMatched(c.other, c.connection), c.matched)
            << (&c.me == &t1 ? "t1" : "t2") << " " << c.connection;
    }
}

// Two labels match when their first characters are the same letter in opposite cases; what follows
// is ignored, as in "Ab" and "aZ". Pairs such as "[" and "{" or "@" and "`" lie 32 apart, just as
// "A" and "a" do, but are no letters and must not match. The same goes for the bytes above 127.
TEST(Tile, LabelMatchingRules) {
    // Each label faces the other across the bottom of the first tile.
    const struct {
        const char* mine;
        const char* theirs;
        bool matched;
    } cases[] = {
        {"A", "a", true},  {"a", "A", true},        {"A", "A", false},       {"a", "a", false},
        {"A", "b", false}, {"Ab", "aZ", true},      {"1", "1", false},       {"[", "{", false},
        {"@", "`", false}, {"\xC3", "\xE3", false}, {"\xE0", "\xC0", false},
    };
    for (const auto& c : cases) {
        // At orientation 0 the third label is the bottom and the first is the top, so these two
        // meet.
        Tile me(std::string("x x ") + c.mine + " x");
        Tile other(std::string(c.theirs) + " x x x");
        EXPECT_EQ(me.isMatched(other, Tile::BELOW), c.matched) << c.mine << " / " << c.theirs;
        EXPECT_EQ(other.isMatched(me, Tile::ABOVE), c.matched) << c.theirs << " / " << c.mine;
    }
    // The two blanks leave the third label, the bottom one, empty, and an empty label matches
    // nothing here.
    Tile empty("x x  x");
    EXPECT_FALSE(empty.isMatched(Tile("X x x x"), Tile::BELOW));
    // An unknown connection compares bottom with top, as BELOW does.
    EXPECT_TRUE(Tile("x x A x").isMatched(Tile("a x x x"), static_cast<Tile::Connection>(9)));
}

TEST(Tile, CopiesAreIndependent) {
    Tile original("A a B b 1");
    Tile copy(original);
    Tile moved(std::move(copy));
    EXPECT_EQ(lineForm(copy), "A a B b 1"); // a move copies; the source stays intact
    moved.setOrientation(2);
    Tile assigned;
    assigned = moved;
    EXPECT_EQ(lineForm(assigned), "A a B b 2");
    EXPECT_EQ(lineForm(original), "A a B b 1");

    ImageAndTile record;
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(lineForm(record.tile), "X X x x 0");
    record.tile = original;
    ImageAndTile other = record;
    // Copying the record copies the tile in it, so this turn must not reach the first record.
    other.tile.setOrientation(3);
    EXPECT_EQ(record.tile.getOrientation(), 1);
}
