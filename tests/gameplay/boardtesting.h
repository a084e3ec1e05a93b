#pragma once

// Shared by the board, manual-play and game-flow tests: temporary puzzle folders, the board's
// pixels and standard output read from another thread.
#include "puzzle.h"
#include "support/shippedpuzzles.h"
#include "support/tempfolder.h"

#include "graphics/gcanvas.h"
#include "graphics/windowtesting.h"

#include <QColor>
#include <QImage>
#include <QTransform>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A temporary folder in which tests make puzzle folders.
class PuzzleFolderTest : public TempFolderTest {
protected:
    // A puzzle folder holding the tile images of a shipped folder and the given puzzle files.
    std::string puzzleFolder(const std::string& shippedFolder,
                             const std::map<std::string, std::string>& files) {
        fs::path dir = fs::path(folder) / shippedFolder;
        fs::create_directories(dir);
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(VANDREL_PUZZLES_DIR) / shippedFolder)) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), dir / entry.path().filename());
            }
        }
        for (const auto& [name, text] : files) {
            writeEntireFile((dir / name).string(), text);
        }
        return dir.string();
    }
};

// Standard output, written by the game or its listeners and read by the test on another
// thread.
class LockedOutput : public std::stringbuf {
public:
    std::string text() {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return str();
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return std::stringbuf::overflow(c);
    }

private:
    std::recursive_mutex mutex;
};

inline std::vector<std::string> boardLines(Grid<Tile>& grid) {
    std::vector<std::string> lines;
    for (const Tile& tile : grid) {
        lines.push_back(lineOf(tile));
    }
    return lines;
}

// The canvas as it paints itself, objects and all.
inline QImage grabCanvas(GCanvas* canvas) {
    QImage image;
    onGui([&] {
        image = canvas->getWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    });
    return image;
}

inline QImage grabBoard(Puzzle& puzzle) {
    return grabCanvas(puzzle.getWindow().getCanvas());
}

// The share of sampled pixels in the cell that differ from the tile's image file turned by
// the given quarter turns.
inline double cellMismatch(const QImage& board, int row, int col, const std::string& imageFile,
                           int quarterTurns) {
    QImage tile = QImage(QString::fromStdString(imageFile))
                      .transformed(QTransform().rotate(90 * quarterTurns))
                      .convertToFormat(QImage::Format_RGB32);
    const int size = Puzzle::TILE_SIZE;
    const int stride = 4;
    const int tolerance = 40;
    int samples = 0;
    int differing = 0;
    for (int y = 1; y < size - 1; y += stride) {
        for (int x = 1; x < size - 1; x += stride) {
            QColor shown = board.pixelColor(col * size + x, row * size + y);
            QColor expected = tile.pixelColor(x, y);
            samples++;
            if (std::abs(shown.red() - expected.red()) > tolerance ||
                std::abs(shown.green() - expected.green()) > tolerance ||
                std::abs(shown.blue() - expected.blue()) > tolerance) {
                differing++;
            }
        }
    }
    return double(differing) / samples;
}

// Every cell shows its tile's image at the tile's orientation, and not at the next one.
inline void expectBoardShows(Puzzle& puzzle, const std::string& imageDir) {
    QImage board = grabBoard(puzzle);
    Grid<Tile>& grid = puzzle.getGrid();
    ASSERT_EQ(board.width(), Puzzle::TILE_SIZE * grid.numCols());
    ASSERT_EQ(board.height(), Puzzle::TILE_SIZE * grid.numRows());
    for (int row = 0; row < grid.numRows(); row++) {
        for (int col = 0; col < grid.numCols(); col++) {
            const Tile& tile = grid[row][col];
            std::string file = imageDir + "/" + tile.sidesStr() + ".png";
            int turns = tile.getOrientation();
            EXPECT_LT(cellMismatch(board, row, col, file, turns), 0.02)
                << "cell " << row << "," << col << " " << lineOf(tile);
            EXPECT_GT(cellMismatch(board, row, col, file, turns + 1), 0.1)
                << "cell " << row << "," << col << " tells turns apart";
        }
    }
}
