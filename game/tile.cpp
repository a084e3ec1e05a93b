#include "tile.h"

#include "testing/testcase.h"
#include "util/strlib.h"

#include <iostream>
#include <sstream>

namespace {

const int FIELDS_WITH_ORIENTATION = 5;

// An upper-case letter facing the same letter in lower case; only the first
// character of each label counts, and an empty label never matches.
bool labelsMatch(const std::string& mine, const std::string& theirs) {
    if (mine.empty() || theirs.empty()) {
        return false;
    }
    char a = mine[0];
    char b = theirs[0];
    bool oppositeCase = (tolvanelib::isAsciiUpper(a) && tolvanelib::isAsciiLower(b)) ||
                        (tolvanelib::isAsciiLower(a) && tolvanelib::isAsciiUpper(b));
    return oppositeCase && toLowerCase(a) == toLowerCase(b);
}

} // namespace

Tile::Tile() : orientation(0), sides({"X", "X", "x", "x"}) {}

Tile::Tile(std::string line) : orientation(0) {
    Vector<std::string> pieces = stringSplit(line, " ");
    if (pieces.size() == FIELDS_WITH_ORIENTATION) {
        orientation = stringToInteger(pieces[FIELDS_WITH_ORIENTATION - 1], 10);
        pieces.remove(FIELDS_WITH_ORIENTATION - 1);
    }
    for (const std::string& piece : pieces) {
        sides.add(piece);
    }
}

int Tile::getOrientation() const {
    return orientation;
}

void Tile::setOrientation(int newOrientation) {
    orientation = newOrientation;
}

std::string Tile::sidesStr() const {
    return stringJoin(sides, "");
}

// After o clockwise quarter turns, side s shows the label stored at s - o (wide: no overflow);
// the checked index reports orientations outside 0..3.
const std::string& Tile::shown(Side side) const {
    return sides[static_cast<int>((4LL + side - orientation) % 4)];
}

bool Tile::isMatched(const Tile& other, Connection connection) const {
    switch (connection) {
    case ABOVE:
        return labelsMatch(shown(TOP), other.shown(BOTTOM));
    case RIGHT:
        return labelsMatch(shown(RIGHT_SIDE), other.shown(LEFT_SIDE));
    case LEFT:
        return labelsMatch(shown(LEFT_SIDE), other.shown(RIGHT_SIDE));
    default:
        return labelsMatch(shown(BOTTOM), other.shown(TOP));
    }
}

std::string Tile::displayTileStr() const {
    return "  " + shown(TOP) + "\n" + shown(LEFT_SIDE) + "   " + shown(RIGHT_SIDE) + "\n" + "  " +
           shown(BOTTOM) + "\n";
}

std::ostream& operator<<(std::ostream& out, const Tile& tile) {
    for (const std::string& label : tile.sides) {
        out << label << " ";
    }
    return out << tile.orientation;
}

// The tile's provided tests. They register themselves when a program starts
// and run only when the program calls the test runner, which the game never
// does: a program that wants them calls
//
//     runSimpleTests(CHOICE_ALL, WHERE_CONSOLE);
//
// from its main function. Their reports name each test and each failed check
// by its line in this file, so keep these lines where they are: new code of
// the tile goes below the last test.
//
// The tiles the tests build, as the board shows them (a picture is the shown
// top label, the left and right labels, and the bottom label):
//
//     "A a B b 3"        "C c B a"        "C c B a 2"
//
//         a                  C                B
//       A   B              a   c            c   a
//         b                  B                C
//
// A test of your own takes the same shape: PROVIDED_TEST with a description,
// then a body of ordinary code and checks. The checks are
//
//     EXPECT(condition);               the condition holds
//     EXPECT_EQUAL(first, second);     the two values are equal
//     EXPECT_ERROR(expression);        the expression calls error(...)
//     EXPECT_NO_ERROR(expression);     the expression does not
//
// and each evaluates what it is given once. They come with the header
// "testing/testcase.h", which this file includes.

// A check that fails ends its test with a message that names the check's
// line and shows the values it compared; the test runner reports the test
// as "Incorrect" and goes on with the next one.
//
// The tests, in the order they register:

PROVIDED_TEST("Testing Display Form") {
    Tile t("A a B b 3");
    std::ostringstream ss;
    ss << t.displayTileStr();
    EXPECT("  a\nA   B\n  b\n" == ss.str());
}

PROVIDED_TEST("Testing Display Form") {
    Tile t("C c B a");
    std::ostringstream ss;
    ss << t.displayTileStr();
    EXPECT("  C\na   c\n  B\n" == ss.str());
}

PROVIDED_TEST("Testing << overload") {
    Tile t("A a B b 3");
    std::ostringstream ss;
    ss << t;
    EXPECT_EQUAL(ss.str(), "A a B b 3");
}

PROVIDED_TEST("Testing << overload") {
    Tile t("C c B a");
    std::ostringstream ss;
    ss << t;
    EXPECT_EQUAL(ss.str(), "C c B a 0");
}

PROVIDED_TEST("Testing getOrientation()") {
    Tile t1("A a B b 3");
    Tile t2("C c B a");
    EXPECT_EQUAL(3, t1.getOrientation());
    EXPECT_EQUAL(0, t2.getOrientation());
}

PROVIDED_TEST("Testing setOrientation()") {
    Tile t1("A a B b 3");
    Tile t2("C c B a");
    t1.setOrientation(1);
    t2.setOrientation(1);
    std::ostringstream ss1, ss2;
    ss1 << t1;
    ss2 << t2;
    EXPECT_EQUAL(1, t1.getOrientation());
    EXPECT_EQUAL(1, t2.getOrientation());
    EXPECT_EQUAL("A a B b 1", ss1.str());
    EXPECT_EQUAL("C c B a 1", ss2.str());
}

PROVIDED_TEST("Testing isMatched()") {
    Tile t1("A a B b 3");
    Tile t2("C c B a 2");

    std::cout << std::endl;
    std::cout << "t1:" << std::endl;
    std::cout << t1.displayTileStr() << std::endl;
    std::cout << std::endl;
    std::cout << "t2:" << std::endl;
    std::cout << t2.displayTileStr() << std::endl;

    // t1 shows a on top, A left, B right, b below;
    // t2 shows B on top, c left, a right, C below.
    //
    //   t2 above t1:    C over a, no match
    //   t2 below t1:    b over B, a match
    //   t2 left of t1:  a beside A, a match
    //   t2 right of t1: B beside c, no match
    //
    // isMatched(other, where) says where the other tile lies.

    std::cout << "if t2 is above t1, no match" << std::endl;
    EXPECT(!t1.isMatched(t2, Tile::ABOVE));

    std::cout << "if t2 is below t1, match" << std::endl;
    EXPECT(t1.isMatched(t2, Tile::BELOW));

    std::cout << "if t2 is to the left of t1, match" << std::endl;
    EXPECT(t1.isMatched(t2, Tile::LEFT));

    std::cout << "if t2 is to the right of t1, no match" << std::endl;
    EXPECT(!t1.isMatched(t2, Tile::RIGHT));

    std::cout << "if t1 is above t2, match" << std::endl;
    EXPECT(t2.isMatched(t1, Tile::ABOVE));

    std::cout << "if t1 is below t2, no match" << std::endl;
    EXPECT(!t2.isMatched(t1, Tile::BELOW));

    std::cout << "if t1 is to the left of t2, no match" << std::endl;
    EXPECT(!t2.isMatched(t1, Tile::LEFT));

    std::cout << "if t1 is to the right of t2, match" << std::endl;
    EXPECT(t2.isMatched(t1, Tile::RIGHT));
}
