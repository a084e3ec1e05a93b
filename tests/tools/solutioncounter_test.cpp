#include "solutioncounter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using puzzlegen::countSolutions;
using puzzlegen::Labels;

// Every inner join has a letter of its own and every outer edge is Z, which nothing matches:
// the board goes together only one way, found once per whole-board turn.
const std::vector<Labels> UNIQUE_BOARD = {
    {"Z", "A", "G", "Z"}, {"Z", "B", "I", "a"}, {"Z", "Z", "K", "b"},
    {"g", "C", "H", "Z"}, {"i", "D", "J", "c"}, {"k", "Z", "L", "d"},
    {"h", "E", "Z", "Z"}, {"j", "F", "Z", "e"}, {"l", "Z", "Z", "f"},
};

Labels turned(const Labels& labels, int quarterTurns) {
    Labels result;
    for (int side = 0; side < 4; ++side) {
        result[(side + quarterTurns) % 4] = labels[side];
    }
    return result;
}

std::vector<Labels> shuffledAndTurned(const std::vector<Labels>& board) {
    const int order[] = {4, 8, 0, 6, 2, 7, 1, 5, 3};
    std::vector<Labels> result;
    for (int i = 0; i < 9; ++i) {
        result.push_back(turned(board[order[i]], i % 4));
    }
    return result;
}

std::vector<Labels> withCentre(std::vector<Labels> board, const Labels& centre) {
    board[4] = centre;
    return board;
}

// The centre looks the same after a half turn, and its two neighbours on each axis face it
// with the same letter: the outer ring can then also turn by a half around a still centre.
std::vector<Labels> halfTurnCentreBoard() {
    std::vector<Labels> board = withCentre(UNIQUE_BOARD, {"i", "c", "i", "c"});
    board[7] = {"I", "F", "Z", "e"};
    board[5] = {"k", "Z", "L", "C"};
    return board;
}

TEST(SolutionCounterTest, CountsEveryPlacementAndTurn) {
    struct Case {
        const char* name;
        std::vector<Labels> tiles;
        long long solutions;
    };
    const Case cases[] = {
        {"unique up to whole-board turns", UNIQUE_BOARD, 4},
        {"stored order and turns do not matter", shuffledAndTurned(UNIQUE_BOARD), 4},
        {"one inner join with the same case on both sides",
         withCentre(UNIQUE_BOARD, {"i", "d", "J", "c"}), 0},
        {"look-alike turns of the centre count twice", halfTurnCentreBoard(), 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countSolutions(c.tiles), c.solutions) << c.name;
    }
}

TEST(SolutionCounterTest, RefusesABoardThatIsNotNineTiles) {
    std::vector<Labels> eight(UNIQUE_BOARD.begin(), UNIQUE_BOARD.end() - 1);
    EXPECT_THROW(countSolutions(eight), std::invalid_argument);
}

TEST(SolutionCounterTest, MatchesOnTheFirstCharacterOnly) {
    struct Case {
        const char* first;
        const char* second;
        bool matches;
    };
    const Case cases[] = {
        {"A", "a", true},  {"a", "A", true},  {"Ab", "aZ", true}, {"A", "A", false},
        {"a", "a", false}, {"A", "b", false}, {"", "a", false},   {"a", "", false},
        {"1", "1", false}, {"[", "{", false}, {"@", "`", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(puzzlegen::labelsMatch(c.first, c.second), c.matches)
            << '"' << c.first << "\" with \"" << c.second << '"';
    }
}

} // namespace
