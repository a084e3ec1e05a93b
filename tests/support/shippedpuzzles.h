#pragma once

// The puzzles the build ships, as the generator's manifest lists them with the number of
// solutions its own search counted.
#include "collections/vector.h"
#include "io/filelib.h"
#include "system/error.h"
#include "tile.h"
#include "util/strlib.h"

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
