/*
 * Keeps three views of a board in step: the grid of tiles, a map from label string to image and
 * tile copy, and the window. populate fills the grid first, then loads the images, then places
 * them. The label string ties the views together, so a tile finds its image wherever it moves. The
 * map owns the images, and its tile copy records the turn each image has, from which placeTile
 * works out the turn still needed.
 */
#include "puzzle.h"

#include "puzzlefile.h"
#include "screenframe.h"

#include "graphics/gimage.h"
#include "io/filelib.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace {

const double HALF_TILE = Puzzle::TILE_SIZE / 2.0;

// The side of the largest square board that the tiles fill.
int boardSide(int tileCount) {
    int side = 0;
    // Stops at the last square that fits: 9 tiles give 3, 8 give 2 and none gives 0.
    while ((side + 1) * (side + 1) <= tileCount) {
        side++;
    }
    return side;
}

} // namespace

Puzzle::Puzzle() : window(true) {}

Puzzle::~Puzzle() {
    for (const std::string& key : images) {
        GImage* image = images[key].image;
        if (image != nullptr) {
            // The window outlives the puzzle on screen: keep the board's picture in its pixels.
            window.draw(image);
            releaseImage(image);
        }
    }
}

// A window must never paint an image after it was freed.
void Puzzle::releaseImage(GImage* image) {
    // The window has to let go of the image before the memory is freed.
    window.remove(image);
    delete image;
}

bool Puzzle::populate(std::string fileName, std::string dirPath) {
    std::string text;
    if (!readEntireFile(expandPathname(dirPath + "/" + fileName), text)) {
        // Returns before anything is changed, so the grid, images and window stay as they were.
        return false;
    }
    Vector<Tile> tiles;
    for (const std::string& line : puzzleFileLines(text)) {
        tiles.add(Tile(line));
    }
    // Lines beyond the square are read but not used: 8 lines make a 2 by 2 board from the first
    // four.
    int side = boardSide(tiles.size());
    grid.resize(side, side);
    window.setCanvasSize(TILE_SIZE * side, TILE_SIZE * side);
    for (int row = 0; row < side; row++) {
        for (int col = 0; col < side; col++) {
            // Tiles fill the board row by row; with side 3, row 1 and column 2 take tiles[5].
            grid[row][col] = tiles[row * side + col];
        }
    }
    // Works from the grid, so the grid must be filled first, and drawTiles in turn needs the
    // images.
    loadImages(dirPath);
    drawTiles();
    return true;
}

void Puzzle::loadImages(std::string dirPath) {
    for (const Tile& tile : grid) {
        std::string key = tile.sidesStr();
        auto image = std::make_unique<GImage>(dirPath + "/" + key + ".png", 0, 0);
        // Sized before the turn: a turned object cannot be resized.
        image->setSize(TILE_SIZE, TILE_SIZE);
        turnImage(image.get(), tile.getOrientation());
        // A second tile with the same labels replaces the first one's record; its image was
        // never shown and would otherwise be lost.
        if (images.containsKey(key) && images[key].image != nullptr) {
            releaseImage(images[key].image);
        }
        // Ownership passes to the map here; until then the unique_ptr frees the image if something
        // throws. The stored tile must carry the orientation the image was just turned to.
        images[key] = ImageAndTile{image.release(), tile};
    }
}

void Puzzle::drawTiles() {
    for (int row = 0; row < grid.numRows(); row++) {
        for (int col = 0; col < grid.numCols(); col++) {
            placeTile(grid[row][col], row, col);
        }
    }
}

void Puzzle::placeTile(Tile& tile, int row, int col) {
    std::string key = tile.sidesStr();
    // A tile without an image (a default tile) has nothing to draw.
    if (!images.containsKey(key) || images[key].image == nullptr) {
        return;
    }
    GImage* image = images[key].image;
    // Turns by the difference only, as the image keeps its earlier turn. From 3 to 1 the
    // difference is -2, which turnImage takes as two quarter turns, ending at 1. The record may be
    // overwritten only after this.
    turnImage(image, tile.getOrientation() - images[key].tile.getOrientation());
    images[key] = ImageAndTile{image, tile};
    int orientation = tile.getOrientation();
    // An orientation outside 0 to 3 updates the record but leaves the image where it was.
    if (orientation < 0 || orientation > 3) {
        return;
    }
    // Centres are used because a square tile's centre is the same at each quarter turn. Row 1,
    // column 2 gives (500, 300) on screen, which at orientation 1 is (300, -500) in the image's
    // frame.
    GPoint cellCenter(TILE_SIZE * col + HALF_TILE, TILE_SIZE * row + HALF_TILE);
    GPoint center = fromScreen(cellCenter, orientation);
    window.add(image, center.x - HALF_TILE, center.y - HALF_TILE);
}

std::string Puzzle::toString() {
    std::ostringstream out;
    for (const Tile& tile : grid) {
        out << tile << "\n";
    }
    return out.str();
}

bool Puzzle::saveGrid(std::string fileName) {
    std::ofstream output;
    if (!openFile(output, fileName)) {
        return false;
    }
    output << toString();
    // Closing flushes the buffer, so a failed write may show only now; the stream is tested
    // afterwards.
    output.close();
    return !output.fail();
}

Vector<Tile> Puzzle::getTileVec() {
    Vector<Tile> tiles;
    for (const Tile& tile : grid) {
        tiles.add(tile);
    }
    return tiles;
}

// Hands out the live grid, not a copy: changes made through it change the board's state but redraw
// nothing.
Grid<Tile>& Puzzle::getGrid() {
    return grid;
}

Map<std::string, ImageAndTile>& Puzzle::getImages() {
    return images;
}

GWindow& Puzzle::getWindow() {
    return window;
}

// Finds both cells by label string and exchanges the grid's own tiles, so each keeps its
// orientation. The caller has already moved the images.
void Puzzle::swapImages(ImageAndTile first, ImageAndTile second) {
    std::string firstKey = first.tile.sidesStr();
    std::string secondKey = second.tile.sidesStr();
    int firstRow = 0;
    int firstCol = 0;
    int secondRow = 0;
    int secondCol = 0;
    for (int row = 0; row < grid.numRows(); row++) {
        for (int col = 0; col < grid.numCols(); col++) {
            std::string key = grid[row][col].sidesStr();
            if (key == firstKey) {
                firstRow = row;
                firstCol = col;
            } else if (key == secondKey) {
                secondRow = row;
                secondCol = col;
            }
        }
    }
    Tile held = grid[firstRow][firstCol];
    grid[firstRow][firstCol] = grid[secondRow][secondCol];
    grid[secondRow][secondCol] = held;
}

// Changes the grid only; the caller has already updated the map record and the image.
void Puzzle::updateTile(ImageAndTile record) {
    std::string key = record.tile.sidesStr();
    for (Tile& tile : grid) {
        if (tile.sidesStr() == key) {
            tile.setOrientation(record.tile.getOrientation());
            return;
        }
    }
}

// Taken by value, so clearing the board's grid cannot empty the source, even if that is the same
// grid. Images are reused through their labels, not loaded again.
void Puzzle::replaceGrid(Grid<Tile> newGrid) {
    grid.clear();
    grid.resize(newGrid.numRows(), newGrid.numCols());
    for (int row = 0; row < newGrid.numRows(); row++) {
        for (int col = 0; col < newGrid.numCols(); col++) {
            grid[row][col] = newGrid[row][col];
        }
    }
    drawTiles();
}
