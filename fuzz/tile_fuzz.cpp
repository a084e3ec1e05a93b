#include "fuzzcheck.h"
#include "system/error.h"
#include "tile.h"

#include <sstream>
#include <string>

// One puzzle-file line: a tile or the library's error, and a tile answers every question
// or raises the library's error, never anything worse.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    try {
        Tile tile(line);
        std::ostringstream out;
        out << tile << tile.sidesStr() << tile.getOrientation();
        out << tile.displayTileStr();
        for (int connection = Tile::ABOVE; connection <= Tile::LEFT; connection++) {
            tile.isMatched(tile, static_cast<Tile::Connection>(connection));
        }
    } catch (const ErrorException&) {
    }
    return 0;
}
