#pragma once

#include <array>
#include <string>
#include <vector>

namespace puzzlegen {

// Edge labels in stored order, clockwise from the top: top, right, bottom, left.
using Labels = std::array<std::string, 4>;
enum Side { TOP, RIGHT, BOTTOM, LEFT };

const int BOARD_SIDE = 3;
const int BOARD_CELLS = BOARD_SIDE * BOARD_SIDE;

// Touching labels match when their first characters are the same letter, one upper case and
// one lower case. An empty label never matches.
bool labelsMatch(const std::string& first, const std::string& second);

// Counts every way to lay the nine tiles on a 3 by 3 board, each tile at any of its four
// quarter turns, such that all touching edges match. Nothing is de-duplicated: a whole-board
// turn of a solution and a tile that looks the same after a turn both count again.
long long countSolutions(const std::vector<Labels>& tiles);

} // namespace puzzlegen
