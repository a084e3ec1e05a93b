/*
 * Checks the match rule on small boards whose answer can be read off the labels, and the search on
 * every shipped puzzle against the count the manifest gives. The search takes the remaining tiles
 * and the board by reference and adds each full board to the solutions, so the tests also look at
 * the tiles and the board afterwards: both must be as they were before the call. The helpers turn
 * a solved board into plain vectors, one for which tiles it holds and one for its place in the
 * search order.
 */
#include "solver.h"
#include "support/shippedpuzzles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sorting drops the cell positions and the labels ignore orientation, so two boards compare equal
// when they hold the same tiles. Repeats stay in the list, so a tile placed twice shows up.
std::vector<std::string> sortedLabelStrings(const Grid<Tile>& grid) {
    std::vector<std::string> labels;
    for (const Tile& tile : grid) {
        labels.push_back(tile.sidesStr());
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

// Cell by cell, the tile's position among the puzzle's tiles and its orientation: the search
// tries tiles in their order and orientations upwards, so these keys must rise solution by
// solution.
std::vector<int> searchKey(const Grid<Tile>& solution, const Vector<Tile>& tiles) {
    std::vector<int> key;
    for (const Tile& tile : solution) {
        int index = 0;
        // A tile is found by its labels, since its orientation may have changed in the search. One
        // that is not among the tiles gets the index tiles.size().
        while (index < tiles.size() && tiles[index].sidesStr() != tile.sidesStr()) {
            index++;
        }
        // Each tile has four keys, one per orientation: index 2 at orientation 3 gives 11, just
        // below index 3 at orientation 0 with 12.
        key.push_back(index * 4 + tile.getOrientation());
    }
    return key;
}

Grid<Tile> defaultBoard() {
    return Grid<Tile>(3, 3);
}

} // namespace

// In a 2 by 2 board the last cell needs X at its top, under the x above it, and x at its left,
// beside the X there. Turned to 3, "x X Y Z" shows its second label at the top and its first at
// the left, so it fits.
TEST(AllMatch, ChecksEveryRightAndBelowPair) {
    struct Case {
        const char* name;
        int rows;
        int cols;
        std::string lastTile;
        bool matches;
    };
    // The default tile shows X at the top and right and x at the bottom and left, so a board of
    // default tiles matches; the last cell then decides.
    const std::vector<Case> cases = {
        {"empty board", 0, 0, "", true},
        {"single tile", 1, 1, "q q q q", true},
        {"default tiles", 2, 2, "X X x x", true},
        {"last tile fits both", 2, 2, "X Y Z x", true},
        {"left pair in the last row", 2, 2, "X Y Z q", false},
        {"upper pair in the last column", 2, 2, "Q Y Z x", false},
        {"turned to fit", 2, 2, "x X Y Z 3", true},
        {"same letter, same case", 1, 2, "X X x X", false},
    };
    for (const Case& c : cases) {
        Grid<Tile> grid(c.rows, c.cols);
        // An empty board has no last cell to set.
        if (c.rows > 0) {
            grid[c.rows - 1][c.cols - 1] = Tile(c.lastTile);
        }
        EXPECT_EQ(allMatch(grid), c.matches) << c.name;
    }
}

TEST(Solver, FindsTheManifestsCountForEveryShippedPuzzle) {
    Vector<ShippedPuzzle> puzzles = shippedPuzzles();
    ASSERT_GE(puzzles.size(), 4);
    for (const ShippedPuzzle& puzzle : puzzles) {
        SCOPED_TRACE(puzzle.name());
        Vector<Tile> tiles = readTiles(puzzle.path());
        ASSERT_EQ(tiles.size(), 9);
        std::string given = textOf(tiles);
        Grid<Tile> board = defaultBoard();
        Vector<Grid<Tile>> solutions;

        findAllSolutions(tiles, board, 0, 0, solutions);

        EXPECT_EQ(solutions.size(), puzzle.solutions);
        // Turning a whole solved board by a quarter gives another solution, so they come in fours;
        // 0 passes as well.
        EXPECT_EQ(solutions.size() % 4, 0);
        EXPECT_EQ(textOf(tiles), given) << "the remaining tiles are restored";
        EXPECT_TRUE(std::all_of(board.begin(), board.end(), [](const Tile& t) {
            return lineOf(t) == "X X x x 0";
        })) << "the board is restored";

        // The tiles go into a grid only because sortedLabelStrings takes one; k = 5 lands in row
        // 1, column 2.
        Grid<Tile> puzzleBoard(3, 3);
        for (int k = 0; k < 9; k++) {
            puzzleBoard[k / 3][k % 3] = tiles[k];
        }
        // An empty vector is less than a filled one, so the first solution passes. The strict
        // comparison also rules out the same solution twice.
        std::vector<int> previousKey;
        for (Grid<Tile>& solution : solutions) {
            EXPECT_TRUE(allMatch(solution));
            EXPECT_EQ(sortedLabelStrings(solution), sortedLabelStrings(puzzleBoard));
            for (const Tile& tile : solution) {
                EXPECT_TRUE(tile.getOrientation() >= 0 && tile.getOrientation() <= 3);
            }
            std::vector<int> key = searchKey(solution, tiles);
            EXPECT_LT(previousKey, key) << "solutions come in the order of the search";
            previousKey = key;
        }
    }
}

// From a cell inside the board, only the tiles given are placed, after the cells already set.
TEST(Solver, SearchesOnFromAPartlyFilledBoard) {
    ShippedPuzzle puzzle = shippedPuzzles()[0];
    Vector<Tile> tiles = readTiles(puzzle.path());
    Grid<Tile> board = defaultBoard();
    Vector<Grid<Tile>> solutions;
    findAllSolutions(tiles, board, 0, 0, solutions);
    ASSERT_FALSE(solutions.isEmpty());
    Grid<Tile> solved = solutions[0];

    Grid<Tile> partial = solved;
    Vector<Tile> lastTwo{solved[2][1], solved[2][2]};
    // Cells are filled row by row, so a search from row 2, column 1 has just cells 7 and 8 left,
    // and these must be default tiles again when it returns.
    partial[2][1] = Tile();
    partial[2][2] = Tile();
    Vector<Grid<Tile>> completions;
    findAllSolutions(lastTwo, partial, 2, 1, completions);

    bool foundSolved = false;
    for (Grid<Tile>& completion : completions) {
        EXPECT_TRUE(allMatch(completion));
        bool same = true;
        for (int k = 0; k < 9; k++) {
            bool cellSame = lineOf(completion[k / 3][k % 3]) == lineOf(solved[k / 3][k % 3]);
            EXPECT_TRUE(cellSame || k >= 7) << "cell " << k << " was placed before the search";
            same = same && cellSame;
        }
        foundSolved = foundSolved || same;
    }
    EXPECT_TRUE(foundSolved);
    EXPECT_EQ(lineOf(partial[2][1]), "X X x x 0");
    EXPECT_EQ(lineOf(partial[2][2]), "X X x x 0");
}
