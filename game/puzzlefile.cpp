#include "puzzlefile.h"

#include "io/filelib.h"
#include "util/strlib.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <set>

namespace {

const int BOARD_TILES = 9;
const int LABELS = 4;
// A tile image is drawn 200 pixels square: a photo fits, a decompression bomb does not.
const size_t TILE_IMAGE_SIZE_LIMIT = size_t{8} * 1024 * 1024;
const int TILE_IMAGE_SIDE_LIMIT = 2048;

bool isLabel(const std::string& piece) {
    if (piece.empty()) {
        return false;
    }
    for (char ch : piece) {
        if (!tolvanelib::isAsciiLetterOrDigit(ch) && ch != '-' && ch != '_') {
            return false;
        }
    }
    return true;
}

bool isOrientation(const std::string& piece) {
    return piece.size() == 1 && piece[0] >= '0' && piece[0] <= '3';
}

// Split as Tile splits it: a single trailing blank adds nothing, any other blank that is not a
// single separator leaves an empty piece.
bool isTileLine(const std::string& line) {
    Vector<std::string> pieces = stringSplit(line, " ");
    if (pieces.size() != LABELS && pieces.size() != LABELS + 1) {
        return false;
    }
    for (int k = 0; k < LABELS; k++) {
        if (!isLabel(pieces[k])) {
            return false;
        }
    }
    return pieces.size() == LABELS || isOrientation(pieces[LABELS]);
}

// Decoded from bytes already read, so that the image file is never opened as anything but a
// regular file; the header's size is checked before the pixels are allocated.
bool isDecodableImage(const std::string& path) {
    std::string bytes;
    if (!tolvanelib::readEntireFileUpTo(path, bytes, TILE_IMAGE_SIZE_LIMIT)) {
        return false;
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid() || size.width() > TILE_IMAGE_SIDE_LIMIT ||
        size.height() > TILE_IMAGE_SIDE_LIMIT) {
        return false;
    }
    return !reader.read().isNull();
}

} // namespace

Vector<std::string> puzzleFileLines(const std::string& text) {
    Vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r') {
            length--;
        }
        lines.add(text.substr(start, length));
        start = end + 1;
    }
    return lines;
}

bool parsePuzzleText(const std::string& text, Vector<Tile>& tiles) {
    if (text.size() > PUZZLE_FILE_SIZE_LIMIT) {
        return false;
    }
    Vector<std::string> lines = puzzleFileLines(text);
    if (lines.size() != BOARD_TILES) {
        return false;
    }
    Vector<Tile> parsed;
    std::set<std::string> labelStrings;
    for (const std::string& line : lines) {
        if (!isTileLine(line)) {
            return false;
        }
        Tile tile(line);
        if (!labelStrings.insert(tile.sidesStr()).second) {
            return false;
        }
        parsed.add(tile);
    }
    tiles = parsed;
    return true;
}

bool isPlayablePuzzleFile(const std::string& dirPath, const std::string& fileName) {
    std::string text;
    Vector<Tile> tiles;
    if (!tolvanelib::readEntireFileUpTo(expandPathname(dirPath + "/" + fileName), text,
                                        PUZZLE_FILE_SIZE_LIMIT) ||
        !parsePuzzleText(text, tiles)) {
        return false;
    }
    for (const Tile& tile : tiles) {
        if (!isDecodableImage(dirPath + "/" + tile.sidesStr() + ".png")) {
            return false;
        }
    }
    return true;
}
