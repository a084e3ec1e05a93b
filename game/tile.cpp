#include "tile.h"

#include "util/strlib.h"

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

void Tile::setOrientation(int orientation) {
    this->orientation = orientation;
}

std::string Tile::sidesStr() const {
    return stringJoin(sides, "");
}

// After o clockwise quarter turns, side s shows the label stored at s - o;
// the checked index reports orientations outside 0..3. Wide arithmetic: no
// orientation overflows.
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
