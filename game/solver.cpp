#include "solver.h"

#include "puzzle.h"

#include <vector>

namespace {

const int ORIENTATIONS = 4;

// The remaining tiles keep their relative order at every level of the search, so they are
// the caller's tiles that are not on the board yet, in the caller's order. Marking them
// instead of removing and re-inserting them visits the same placements in the same order
// without copying tiles around.
class SolutionSearch {
public:
    SolutionSearch(Vector<Tile>& allTiles, Grid<Tile>& board, Vector<Grid<Tile>>& found)
        : tiles(allTiles), grid(board), solutions(found), placed(allTiles.size(), false),
          remaining(allTiles.size()) {}

    void fillFrom(int row, int col) {
        if (remaining == 0) {
            if (allMatch(grid)) {
                solutions.add(grid);
            }
            return;
        }
        int nextRow = row;
        int nextCol = col + 1;
        if (nextCol == grid.numCols()) {
            nextRow++;
            nextCol = 0;
        }
        Tile before = grid[row][col];
        for (int k = 0; k < tiles.size(); k++) {
            if (!placed[k]) {
                placeEachWay(k, row, col, nextRow, nextCol);
            }
        }
        grid[row][col] = before;
    }

private:
    void placeEachWay(int k, int row, int col, int nextRow, int nextCol) {
        Tile& tile = tiles[k];
        int orientation = tile.getOrientation();
        placed[k] = true;
        remaining--;
        for (int turn = 0; turn < ORIENTATIONS; turn++) {
            tile.setOrientation(turn);
            if (fits(tile, row, col)) {
                grid[row][col] = tile;
                fillFrom(nextRow, nextCol);
            }
        }
        remaining++;
        placed[k] = false;
        tile.setOrientation(orientation);
    }

    // Only the neighbours already placed, above and to the left, can rule a tile out.
    bool fits(const Tile& tile, int row, int col) {
        if (grid.inBounds(row - 1, col) && !tile.isMatched(grid[row - 1][col], Tile::ABOVE)) {
            return false;
        }
        return !grid.inBounds(row, col - 1) || tile.isMatched(grid[row][col - 1], Tile::LEFT);
    }

    Vector<Tile>& tiles;
    Grid<Tile>& grid;
    Vector<Grid<Tile>>& solutions;
    std::vector<bool> placed;
    int remaining;
};

} // namespace

Vector<Grid<Tile>> solvePuzzle(Puzzle& puzzle) {
    Vector<Tile> tiles = puzzle.getTileVec();
    Grid<Tile> grid(3, 3);
    Vector<Grid<Tile>> solutions;
    findAllSolutions(tiles, grid, 0, 0, solutions);
    return solutions;
}

void findAllSolutions(Vector<Tile>& tiles, Grid<Tile>& grid, int row, int col,
                      Vector<Grid<Tile>>& solutions) {
    SolutionSearch(tiles, grid, solutions).fillFrom(row, col);
}

bool allMatch(Grid<Tile>& grid) {
    for (int row = 0; row < grid.numRows(); row++) {
        for (int col = 0; col < grid.numCols(); col++) {
            Tile& tile = grid[row][col];
            if (grid.inBounds(row, col + 1) && !tile.isMatched(grid[row][col + 1], Tile::RIGHT)) {
                return false;
            }
            if (grid.inBounds(row + 1, col) && !tile.isMatched(grid[row + 1][col], Tile::BELOW)) {
                return false;
            }
        }
    }
    return true;
}
