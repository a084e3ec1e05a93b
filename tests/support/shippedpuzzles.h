#pragma once

// The puzzles the build ships, as the generator's manifest lists them with the number of
// solutions its own search counted.
#include "collections/grid.h"
#include "collections/vector.h"
#include "io/filelib.h"
#include "system/error.h"
#include "tile.h"
#include "util/strlib.h"

#include <sstream>
#include <string>

struct ShippedPuzzle {
    std::string folder;
    std::string file;
    int solutions = 0;

    std::string folderPath() const { return std::string(VANDREL_PUZZLES_DIR) + "/" + folder; }
    std::string path() const { return folderPath() + "/" + file; }
    std::string name() const { return folder + "/" + file; }
};

inline Vector<ShippedPuzzle> shippedPuzzles() {
    Vector<ShippedPuzzle> puzzles;
    std::string manifest = readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/manifest.tsv");
    for (const std::string& line : stringSplit(manifest, "\n")) {
        Vector<std::string> fields = stringSplit(line, "\t");
        if (fields.size() != 3) {
            error("manifest.tsv: not three fields: " + line);
        }
        puzzles.add({fields[0], fields[1], stringToInteger(fields[2])});
    }
    return puzzles;
}

// One tile per line of the puzzle file, orientations as the file gives them.
inline Vector<Tile> readTiles(const std::string& path) {
    Vector<Tile> tiles;
    for (const std::string& line : stringSplit(readEntireFile(path), "\n")) {
        tiles.add(Tile(line));
    }
    return tiles;
}

// The tile's line form, as puzzle files hold it.
inline std::string lineOf(const Tile& tile) {
    std::ostringstream out;
    out << tile;
    return out.str();
}

// Each tile's line form and a newline, row by row: the board's text form.
template <typename Tiles>
std::string textOf(const Tiles& tiles) {
    std::string text;
    for (const Tile& tile : tiles) {
        text += lineOf(tile) + "\n";
    }
    return text;
}
