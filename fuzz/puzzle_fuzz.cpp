// The game's puzzle-file check on any bytes: it never crashes, and what it accepts is nine
// distinct tiles whose image names stay in the puzzle's folder and that read back the same.
#include "puzzlefile.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool isPlainName(const std::string& name) {
    for (char ch : name) {
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                     (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!plain) {
            return false;
        }
    }
    return !name.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Vector<Tile> tiles;
    if (!parsePuzzleText(text, tiles)) {
        require(tiles.isEmpty());
        return 0;
    }
    require(tiles.size() == 9);
    std::set<std::string> names;
    std::ostringstream written;
    for (const Tile& tile : tiles) {
        require(tile.getOrientation() >= 0 && tile.getOrientation() <= 3);
        require(isPlainName(tile.sidesStr()));
        require(names.insert(tile.sidesStr()).second);
        written << tile << "\n";
    }
    Vector<Tile> reread;
    require(parsePuzzleText(written.str(), reread));
    std::ostringstream rewritten;
    for (const Tile& tile : reread) {
        rewritten << tile << "\n";
    }
    require(rewritten.str() == written.str());
    return 0;
}
