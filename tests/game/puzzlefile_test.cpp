// The puzzle-file check on text alone; the game flow's tests refuse every malformed file.
#include "puzzlefile.h"
#include "support/shippedpuzzles.h"

#include <gtest/gtest.h>

#include <vector>

// A newline ends a line rather than starting another, so "a\nb\n" gives two lines and "a\n\n"
// gives "a" and an empty one. The carriage return of a "\r\n" pair goes with the newline, while
// the one inside "a\rb\n" stays in its line.
TEST(PuzzleFileLines, SplitAtNewlinesWithOrWithoutCarriageReturns) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const Case& c : cases) {
        Vector<std::string> lines = puzzleFileLines(c.text);
        EXPECT_EQ(Lines(lines.begin(), lines.end()), c.lines) << c.text;
    }
}

TEST(PuzzleFileText, AcceptsNineTilesInEveryWrittenForm) {
    std::string good = readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/2-turned/turned-1.txt");
    std::string board =
        textOf(readTiles(std::string(VANDREL_PUZZLES_DIR) + "/2-turned/turned-1.txt"));
    // The limit of 1 puts the blank at the end of the first line only.
    std::string withTrailingBlank = stringReplace(good, "\n", " \n", 1);
    for (const std::string& text : {good, stringReplace(good, "\n", "\r\n"),
                                    good.substr(0, good.size() - 1), withTrailingBlank}) {
        Vector<Tile> tiles;
        ASSERT_TRUE(parsePuzzleText(text, tiles)) << text;
        EXPECT_EQ(textOf(tiles), board);
    }
}

TEST(PuzzleFileText, ARefusedTextLeavesTheTilesAlone) {
    // The orientation 1 tells this tile from the "A a B b 3" tried below, so a tile that slipped
    // in from a refused text would show.
    Vector<Tile> tiles = {Tile("A a B b 1")};
    std::string good = readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt");
    // Valid but for its size: the first label grows.
    std::string oversized = std::string(PUZZLE_FILE_SIZE_LIMIT, good[0]) + good;
    // In turn: no text, an extra empty line at the end, a text over the size limit, and one
    // well-formed line where nine are needed.
    for (const std::string& text :
         {std::string(), good + "\n", oversized, std::string("A a B b 3\n")}) {
        EXPECT_FALSE(parsePuzzleText(text, tiles)) << text.substr(0, 40);
        ASSERT_EQ(tiles.size(), 1);
        EXPECT_EQ(lineOf(tiles[0]), "A a B b 1");
    }
}
