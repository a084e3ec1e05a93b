/*
 * Counts the solutions of a nine-tile puzzle by exhaustive backtracking. The tiles are first
 * expanded into the labels they show at each quarter turn, then the board is filled cell by cell
 * in row-major order, and a branch is dropped as soon as a touching pair fails to match. Each
 * completed board adds one to the total.
 */
#include "solutioncounter.h"

#include <stdexcept>

namespace puzzlegen {

namespace {

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The label each side shows, per tile and quarter turn.
using ShownSides = std::array<std::array<std::string, 4>, 4>;

class Counter {
public:
    explicit Counter(const std::vector<Labels>& tiles) : shown(tiles.size()) {
        for (size_t k = 0; k < tiles.size(); ++k) {
            for (int turn = 0; turn < 4; ++turn) {
                for (int side = 0; side < 4; ++side) {
                    // A quarter turn moves each label one side clockwise: at turn 1 the right side
                    // (1) shows stored label 0, the top. Adding 4 keeps the index from going
                    // negative, as with side 0 at turn 1, which gives 3.
                    shown[k][turn][side] = tiles[k][(side - turn + 4) % 4];
                }
            }
        }
    }

    // Call this once per Counter, since the total is a member that is not reset.
    long long count() {
        fillCell(0);
        return solutions;
    }

private:
    void fillCell(int cell) {
        if (cell == BOARD_CELLS) {
            ++solutions;
            return;
        }
        // Indexes shown up to BOARD_CELLS without a check, so it relies on countSolutions refusing
        // other tile counts.
        for (int k = 0; k < BOARD_CELLS; ++k) {
            if (used[k]) {
                continue;
            }
            used[k] = true;
            for (int turn = 0; turn < 4; ++turn) {
                if (fits(cell, k, turn)) {
                    placedTile[cell] = k;
                    placedTurn[cell] = turn;
                    fillCell(cell + 1);
                }
            }
            // Only the used flag is undone. The placed entries may go stale, because fits reads
            // only cells before the current one, and those have been set on this branch.
            used[k] = false;
        }
    }

    // Looks only up and left, as later cells are still empty. Cell 4 is checked against cells 1
    // and 3, cell 3 only against cell 0, and cell 0 takes anything.
    bool fits(int cell, int tile, int turn) const {
        const auto& sides = shown[tile][turn];
        if (cell >= BOARD_SIDE && !labelsMatch(sides[TOP], shownAt(cell - BOARD_SIDE)[BOTTOM])) {
            return false;
        }
        return cell % BOARD_SIDE == 0 || labelsMatch(sides[LEFT], shownAt(cell - 1)[RIGHT]);
    }

    const std::array<std::string, 4>& shownAt(int cell) const {
        return shown[placedTile[cell]][placedTurn[cell]];
    }

    std::vector<ShownSides> shown;
    std::array<bool, BOARD_CELLS> used{};
    std::array<int, BOARD_CELLS> placedTile{};
    std::array<int, BOARD_CELLS> placedTurn{};
    long long solutions = 0;
};

} // namespace

bool labelsMatch(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) {
        return false;
    }
    char a = first[0];
    char b = second[0];
    if (isUpper(a) && isLower(b)) {
        // Compares positions in the alphabet: 'C' and 'c' are both 2 and match, while 'C' and 'e'
        // do not.
        return b - 'a' == a - 'A';
    }
    return isLower(a) && isUpper(b) && a - 'a' == b - 'A';
}

long long countSolutions(const std::vector<Labels>& tiles) {
    if (tiles.size() != BOARD_CELLS) {
        throw std::invalid_argument("countSolutions: a board needs exactly nine tiles");
    }
    return Counter(tiles).count();
}

} // namespace puzzlegen
