/*
 * Checks how a board travels from a text file into a grid, a map of images keyed by label string
 * and a canvas, and back into a file. Tests write small puzzle files with joined and puzzleFolder
 * or load the shipped puzzles, call populate, then change the board by replacing, swapping or
 * turning tiles. Results are compared as text through toString and boardLines, and as pixels
 * through expectBoardShows, so the stored board and the drawn one are both covered.
 */
#include "boardtesting.h"
#include "solver.h"

#include "graphics/gimage.h"
#include "io/filelib.h"

#include <memory>

namespace {

class PuzzleTest : public PuzzleFolderTest {
protected:
    // The shipped easy puzzle's lines, without orientations.
    Vector<std::string> easyLines() {
        return stringSplit(readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt"),
                           "\n");
    }

    std::string joined(const Vector<std::string>& lines, int count, const std::string& end) {
        std::string text;
        // The ending follows the last line too, so a file without a final newline is built by
        // appending its last line bare. count must not exceed the number of lines. Two lines A and
        // B with the ending " 0\n" give "A 0\nB 0\n".
        for (int k = 0; k < count; k++) {
            text += lines[k] + end;
        }
        return text;
    }
};

} // namespace

TEST_F(PuzzleTest, ReadsTheLargestSquareOfLines) {
    Vector<std::string> lines = easyLines();
    // A tenth line, one more than a 3 by 3 board can use.
    lines.add(stringSplit(readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-2.txt"),
                          "\n")[0]);
    struct Case {
        std::string file;
        std::string text;
        int side;
    };
    // The side is the whole part of the square root of the line count: 9 and 10 lines give 3, and
    // 8 give 2, of which only the first four are used. The last two cases show that a missing
    // final newline loses no tile and that carriage returns do not end up in the labels.
    const std::vector<Case> cases = {
        {"nine.txt", joined(lines, 9, "\n"), 3},
        {"ten.txt", joined(lines, 10, "\n"), 3},
        {"eight.txt", joined(lines, 8, "\n"), 2},
        {"unended.txt", joined(lines, 8, "\n") + lines[8], 3},
        {"windows.txt", joined(lines, 8, "\r\n"), 2},
    };
    std::map<std::string, std::string> files;
    for (const Case& c : cases) {
        files[c.file] = c.text;
    }
    std::string dir = puzzleFolder("1-easy", files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Puzzle puzzle;
        ASSERT_TRUE(puzzle.populate(c.file, dir));
        EXPECT_EQ(puzzle.getGrid().numRows(), c.side);
        EXPECT_EQ(puzzle.getGrid().numCols(), c.side);
        EXPECT_EQ(puzzle.getWindow().getCanvasWidth(), 200 * c.side);
        EXPECT_EQ(puzzle.getWindow().getCanvasHeight(), 200 * c.side);
        // Read without orientations, written with them.
        EXPECT_EQ(puzzle.toString(), joined(lines, c.side * c.side, " 0\n"));
        // Lines beyond the square get no image record either: ten.txt still has nine.
        EXPECT_EQ(puzzle.getImages().size(), c.side * c.side);
    }
}

TEST_F(PuzzleTest, AFileThatCannotBeOpenedChangesNothing) {
    Puzzle puzzle;
    // A file that cannot be opened is reported by the return value, unlike a missing tile image,
    // which throws.
    EXPECT_FALSE(puzzle.populate("missing.txt", folder));
    EXPECT_EQ(puzzle.getGrid().numRows(), 0);
    EXPECT_TRUE(puzzle.getImages().isEmpty());
}

TEST_F(PuzzleTest, AMissingTileImageIsAnError) {
    // The odd tile has to be the ninth line. With fewer than nine lines only the first four would
    // be read and its image never asked for. The image name is the labels without their spaces,
    // hence QqRr.png.
    std::string dir =
        puzzleFolder("1-easy", {{"odd.txt", joined(easyLines(), 8, "\n") + "Q q R r\n"}});
    Puzzle puzzle;
    try {
        puzzle.populate("odd.txt", dir);
        FAIL() << "no error";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(),
                  "GImage::constructor: unable to load image from: \"" + dir + "/QqRr.png\"");
    }
}

// The pixels prove each image is drawn in its cell, turned to its tile's orientation, both as
// loaded and after the board was replaced by solutions with other cells and orientations.
TEST_F(PuzzleTest, DrawsEveryTileInItsCellAtItsOrientation) {
    for (const ShippedPuzzle& shipped : shippedPuzzles()) {
        if (shipped.folder != "2-turned") {
            continue;
        }
        SCOPED_TRACE(shipped.name());
        Puzzle puzzle;
        ASSERT_TRUE(puzzle.populate(shipped.file, shipped.folderPath()));
        expectBoardShows(puzzle, shipped.folderPath());

        Vector<Grid<Tile>> solutions = solvePuzzle(puzzle);
        ASSERT_EQ(solutions.size(), shipped.solutions);
        // Index 1 needs a puzzle with at least two solutions. The boards are replaced one after
        // another on the same puzzle, so anything left over from the previous drawing would show
        // in the pixels.
        for (int k : {0, 1, solutions.size() - 1}) {
            puzzle.replaceGrid(solutions[k]);
            expectBoardShows(puzzle, shipped.folderPath());
        }
    }
}

TEST_F(PuzzleTest, PlacesATurnedImageInTheUnturnedFrame) {
    Vector<std::string> lines = easyLines();
    lines[2] += " 1";
    std::string dir = puzzleFolder("1-easy", {{"p.txt", joined(lines, 9, "\n")}});
    Puzzle puzzle;
    ASSERT_TRUE(puzzle.populate("p.txt", dir));
    GImage* image = puzzle.getImages()[puzzle.getGrid()[0][2].sidesStr()].image;
    // The image keeps its position from before the turn. A quarter turn clockwise takes (x, y) to
    // (-y, x), so x 0 to 200 and y -600 to -400 become x 400 to 600 and y 0 to 200 on screen,
    // which is cell (0, 2).
    EXPECT_EQ(image->getX(), 0);
    EXPECT_EQ(image->getY(), -600);
    EXPECT_EQ(image->getWidth(), 200);
    expectBoardShows(puzzle, dir);
}

TEST_F(PuzzleTest, SavedBoardReadsBackTheSame) {
    ShippedPuzzle shipped = shippedPuzzles()[3];
    ASSERT_EQ(shipped.folder, "2-turned");
    // No files of its own are added, but the folder must hold the tile images, since populate
    // throws without them when the saved board is read back.
    std::string dir = puzzleFolder(shipped.folder, {});
    Puzzle puzzle;
    ASSERT_TRUE(puzzle.populate(shipped.file, shipped.folderPath()));
    // A solution is saved rather than the board as loaded, so the round trip covers the
    // orientations that solving sets.
    puzzle.replaceGrid(solvePuzzle(puzzle)[1]);

    ASSERT_TRUE(puzzle.saveGrid(dir + "/saved.txt"));
    EXPECT_EQ(readEntireFile(dir + "/saved.txt"), puzzle.toString());
    Puzzle reread;
    ASSERT_TRUE(reread.populate("saved.txt", dir));
    EXPECT_EQ(reread.toString(), puzzle.toString());
}

TEST_F(PuzzleTest, SavingFailsWhenTheFileCannotBeOpenedOrWritten) {
    ShippedPuzzle shipped = shippedPuzzles()[0];
    Puzzle puzzle;
    ASSERT_TRUE(puzzle.populate(shipped.file, shipped.folderPath()));
    EXPECT_FALSE(puzzle.saveGrid(folder + "/no-such-folder/saved.txt"));
    // Saving does not create missing parent folders.
    EXPECT_FALSE(fileExists(folder + "/no-such-folder"));
    // Opens, but every write fails.
    EXPECT_FALSE(puzzle.saveGrid("/dev/full"));
}

TEST_F(PuzzleTest, SwapsAndTurnsTilesByLabelString) {
    ShippedPuzzle shipped = shippedPuzzles()[0];
    Puzzle puzzle;
    ASSERT_TRUE(puzzle.populate(shipped.file, shipped.folderPath()));
    Grid<Tile> before = puzzle.getGrid();
    Map<std::string, ImageAndTile>& images = puzzle.getImages();
    // These are copies of the records, so swapImages has to find the cells by label string and not
    // by the address of a record.
    ImageAndTile first = images[before[0][0].sidesStr()];
    ImageAndTile second = images[before[2][1].sidesStr()];

    puzzle.swapImages(first, second);
    Grid<Tile>& grid = puzzle.getGrid();
    std::vector<std::string> expected = boardLines(before);
    std::swap(expected[0], expected[7]);
    EXPECT_EQ(boardLines(grid), expected);

    // A record on no cell counts as cell (0, 0): the two swap back.
    ImageAndTile stranger;
    stranger.tile = Tile("Q q R r");
    // After the first swap, cell (0, 0) holds the second tile and the first tile is in cell (2,
    // 1). Swapping the stranger's assumed cell with the first tile's cell therefore restores the
    // board.
    puzzle.swapImages(stranger, first);
    EXPECT_EQ(boardLines(grid), boardLines(before));

    ImageAndTile turned = images[before[1][2].sidesStr()];
    // Only the copy is turned here; updateTile carries the orientation to the cell with the same
    // labels. That is cell (1, 2), or k = 1 * 3 + 2 = 5, and the other cells must stay at 0.
    turned.tile.setOrientation(3);
    puzzle.updateTile(turned);
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(grid[k / 3][k % 3].getOrientation(), k == 5 ? 3 : 0) << k;
    }
}

// The board stays on screen after the puzzle is gone and paints no freed image.
TEST_F(PuzzleTest, TheLastBoardOutlivesThePuzzle) {
    ShippedPuzzle shipped = shippedPuzzles()[3];
    auto puzzle = std::make_unique<Puzzle>();
    ASSERT_TRUE(puzzle->populate(shipped.file, shipped.folderPath()));
    QImage shown = grabBoard(*puzzle);
    // Fetched before the reset, since the window can no longer be reached through the puzzle
    // afterwards.
    GCanvas* canvas = puzzle->getWindow().getCanvas();

    puzzle.reset();
    QImage after = grabCanvas(canvas);
    // With no elements left on the canvas, the unchanged picture cannot come from drawing the
    // puzzle's images again.
    EXPECT_EQ(canvas->getElementCount(), 0);
    EXPECT_EQ(after, shown);
}
