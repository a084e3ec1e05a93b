#pragma once

#include "solutioncounter.h"

#include <string>
#include <string_view>
#include <vector>

namespace puzzlegen {

// The letters tiles are drawn with; each has a colour of its own in the images. A constant
// expression, so that other constants may be built from it in any order.
inline constexpr std::string_view TILE_LETTERS = "ACEFGHKR";

struct PuzzleTile {
    Labels labels;
    int orientation = 0;
};

struct PuzzleFile {
    std::string fileName;
    std::vector<PuzzleTile> tiles;
    bool writesOrientation = false;
    long long solutions = 0;
};

struct PuzzleFolder {
    std::string name;
    std::vector<PuzzleFile> puzzles;
};

// The same seed always gives the same folders, puzzles and counts.
std::vector<PuzzleFolder> generatePuzzleFolders(unsigned seed);

// The labels joined in stored order: the stem of the tile's image file name.
std::string labelString(const PuzzleTile& tile);

// One newline-ended line per tile: four labels separated by blanks, plus the orientation when
// the puzzle writes it.
std::string puzzleText(const PuzzleFile& puzzle);

} // namespace puzzlegen
