#pragma once

#include "collections/vector.h"

#include <ostream>
#include <string>

// One square piece of the puzzle: four edge labels, clockwise from the top as
// the tile stands unturned, and the number of clockwise quarter turns.
class Tile {
public:
    // Where the other tile lies relative to this one.
    enum Connection { ABOVE = 0, RIGHT = 1, BELOW = 2, LEFT = 3 };

    Tile();
    // A tile from one puzzle-file line: labels separated by single blanks and
    // an optional fifth piece, the orientation.
    Tile(std::string line);

    // Copying is the only transfer: a moved-from tile stays intact, so no move
    // operations are declared and rvalues copy.
    Tile(const Tile& other) = default;
    Tile& operator=(const Tile& other) = default;
    ~Tile() = default;

    int getOrientation() const;
    // Not range-checked; the game keeps the value in 0..3.
    void setOrientation(int orientation);

    // The stored labels concatenated, whatever the orientation: the stem of the
    // tile's image file name.
    std::string sidesStr() const;

    bool isMatched(const Tile& other, Connection connection) const;

    // Three lines: the shown top, left and right, bottom labels.
    std::string displayTileStr() const;

    friend std::ostream& operator<<(std::ostream& out, const Tile& tile);

private:
    enum Side { TOP = 0, RIGHT_SIDE = 1, BOTTOM = 2, LEFT_SIDE = 3 };

    const std::string& shown(Side side) const;

    int orientation;
    Vector<std::string> sides;
};
