#pragma once

#include "tile.h"

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/vector.h"
#include "graphics/gwindow.h"

#include <string>

class GImage;

// A tile's image paired with a copy of the tile as last drawn, whose orientation is the turn
// the image shows. The image belongs to the puzzle; copying or destroying a record leaves it
// alone.
struct ImageAndTile {
    GImage* image = nullptr;
    Tile tile;
};

// The board of one game: the square grid of tiles, one image per tile loaded from the
// puzzle's folder, and the board window in which each image is drawn in its tile's cell,
// turned to the tile's orientation.
class Puzzle {
public:
    static const int TILE_SIZE = 200;

    // Shows the empty board window at once.
    Puzzle();
    // The last board stays painted in its window, which is not closed.
    ~Puzzle();

    Puzzle(const Puzzle&) = delete;
    Puzzle& operator=(const Puzzle&) = delete;

    // Reads dirPath/fileName, one tile per line (puzzleFileLines), into the largest square board
    // the lines fill; false when it is not a regular file that can be opened.
    bool populate(std::string fileName, std::string dirPath);
    void loadImages(std::string dirPath);
    void drawTiles();
    void placeTile(Tile& tile, int row, int col);

    // Each tile's line form and a newline, row by row: the puzzle file format.
    std::string toString();
    // False when the file cannot be opened or written.
    bool saveGrid(std::string fileName);

    Vector<Tile> getTileVec();
    Grid<Tile>& getGrid();
    Map<std::string, ImageAndTile>& getImages();
    GWindow& getWindow();

    // Exchanges in the grid the tiles with the records' label strings; images stay put.
    void swapImages(ImageAndTile first, ImageAndTile second);
    // Gives the first tile with the record's label string the record tile's orientation.
    void updateTile(ImageAndTile record);
    // Puts a copy of the grid on the board and moves and turns every image to match.
    void replaceGrid(Grid<Tile> grid);

private:
    void releaseImage(GImage* image);

    Grid<Tile> grid;
    Map<std::string, ImageAndTile> images;
    GWindow window;
};
