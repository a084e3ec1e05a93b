/*
 * Checks that tiles work as values in the collections: cells begin as default tiles, survive a
 * resize, and are copied on the way in.
 */
#include "puzzle.h"
#include "tile.h"

#include "collections/grid.h"
#include "collections/map.h"
#include "collections/vector.h"

#include <gtest/gtest.h>

#include <string>

// The game keeps its board, its solutions and its tile images in the library's collections.
TEST(TileCollections, BoardCellsStartAndResetAsTheDefaultTile) {
    Grid<Tile> board(3, 3);
    EXPECT_EQ(board[2][2].sidesStr(), "XXxx");
    board.set(0, 0, Tile("A b C d 2"));
    board[1][1].setOrientation(3);
    // The third argument keeps the cells that still fit, so both changed tiles must survive.
    board.resize(2, 2, true);
    EXPECT_EQ(board[0][0].sidesStr(), "AbCd");
    EXPECT_EQ(board[0][0].getOrientation(), 2);
    EXPECT_EQ(board[1][1].getOrientation(), 3);

    board.clear();
    for (const Tile& tile : board) {
        EXPECT_EQ(tile.sidesStr(), "XXxx");
        EXPECT_EQ(tile.getOrientation(), 0);
    }
}

TEST(TileCollections, SolutionsAndImagesHoldCopies) {
    Grid<Tile> board(1, 2);
    Vector<Grid<Tile>> solutions;
    solutions.add(board);
    // Changed after the add, so the stored board must still show the default tile.
    board[0][1] = Tile("q r s t");
    EXPECT_EQ(solutions[0][0][1].sidesStr(), "XXxx");

    Vector<Tile> removed{Tile("a b c d")};
    EXPECT_EQ(removed.remove(0).sidesStr(), "abcd");

    Map<std::string, ImageAndTile> images;
    // The key is missing here, so get returns a default record; the brackets below then create the
    // entry.
    EXPECT_EQ(images.get("abcd").image, nullptr);
    images["abcd"].tile = Tile("a b c d 1");
    EXPECT_EQ(images.get("abcd").tile.getOrientation(), 1);
    EXPECT_EQ(images.size(), 1);
}
