#include "puzzleset.h"

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>

namespace puzzlegen {

namespace {

const int MAX_ATTEMPTS = 10000;
const int PUZZLES_PER_FOLDER = 3;
const long long MANY_SOLUTIONS_LOW = 100;
const long long MANY_SOLUTIONS_HIGH = 1000;

// Few letters make many edges interchangeable, and so many solutions.
constexpr int ALL_LETTERS = static_cast<int>(TILE_LETTERS.size());
const int FEW_LETTERS = 3;

// mt19937 is the same everywhere; the standard distributions and std::shuffle are not, so the
// data stays the same on every platform only if we draw from the engine directly.
class Random {
public:
    explicit Random(unsigned seed) : engine(seed) {}

    int below(int bound) { return static_cast<int>(engine() % static_cast<unsigned>(bound)); }
    bool coin() { return below(2) == 1; }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[i], items[below(i + 1)]);
        }
    }

private:
    std::mt19937 engine;
};

std::string label(char letter, bool upper) {
    return std::string(1, upper ? letter : static_cast<char>(letter - 'A' + 'a'));
}

// The draws are sequenced: as two arguments of one call their order would be the compiler's.
std::string randomLabel(Random& random, int letterCount) {
    bool upper = random.coin();
    char letter = TILE_LETTERS[random.below(letterCount)];
    return label(letter, upper);
}

// Gives the two touching edges one letter, upper case on one side and lower case on the other.
void joinEdges(Random& random, int letterCount, std::string& first, std::string& second) {
    char letter = TILE_LETTERS[random.below(letterCount)];
    bool firstUpper = random.coin();
    first = label(letter, firstUpper);
    second = label(letter, !firstUpper);
}

// A 3 by 3 board, row-major, at orientation 0, on which every touching pair of edges matches.
std::vector<Labels> solvedBoard(Random& random, int letterCount) {
    std::vector<Labels> board(BOARD_CELLS);
    for (Labels& tile : board) {
        for (std::string& edge : tile) {
            edge = randomLabel(random, letterCount);
        }
    }
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        if (cell % BOARD_SIDE + 1 < BOARD_SIDE) {
            joinEdges(random, letterCount, board[cell][RIGHT], board[cell + 1][LEFT]);
        }
        if (cell + BOARD_SIDE < BOARD_CELLS) {
            joinEdges(random, letterCount, board[cell][BOTTOM], board[cell + BOARD_SIDE][TOP]);
        }
    }
    return board;
}

// Flips the case of one edge that touches another tile, so that pair no longer matches.
void breakOneJoin(Random& random, std::vector<Labels>& board) {
    int cell = BOARD_SIDE + 1; // the centre touches a tile on every side
    std::string& edge = board[cell][random.below(4)];
    char c = edge[0];
    edge[0] = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
}

Labels turned(const Labels& labels, int quarterTurns) {
    Labels result;
    for (int side = 0; side < 4; ++side) {
        result[(side + quarterTurns) % 4] = labels[side];
    }
    return result;
}

enum class Layout { UNTURNED, TURNED };

// Shuffles the board's tiles. Turned puzzles also store each tile turned and give it a random
// orientation, so the player has to turn tiles back.
std::vector<PuzzleTile> scatter(Random& random, std::vector<Labels> board, Layout layout) {
    random.shuffle(board);
    std::vector<PuzzleTile> tiles;
    for (const Labels& labels : board) {
        PuzzleTile tile{labels, 0};
        if (layout == Layout::TURNED) {
            tile.labels = turned(labels, random.below(4));
            tile.orientation = random.below(4);
        }
        tiles.push_back(tile);
    }
    return tiles;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Image names must differ even on file systems that ignore case.
bool claimImageNames(const std::vector<PuzzleTile>& tiles, std::set<std::string>& taken) {
    std::set<std::string> names;
    for (const PuzzleTile& tile : tiles) {
        std::string name = lowerCase(labelString(tile));
        if (taken.count(name) > 0 || !names.insert(name).second) {
            return false;
        }
    }
    taken.insert(names.begin(), names.end());
    return true;
}

std::vector<Labels> labelsOf(const std::vector<PuzzleTile>& tiles) {
    std::vector<Labels> result;
    for (const PuzzleTile& tile : tiles) {
        result.push_back(tile.labels);
    }
    return result;
}

struct Recipe {
    std::string fileName;
    int letterCount;
    Layout layout;
    bool broken;
    long long minSolutions;
    long long maxSolutions;
};

PuzzleFile makePuzzle(Random& random, const Recipe& recipe, std::set<std::string>& takenNames) {
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::vector<Labels> board = solvedBoard(random, recipe.letterCount);
        if (recipe.broken) {
            breakOneJoin(random, board);
        }
        std::vector<PuzzleTile> tiles = scatter(random, board, recipe.layout);
        long long solutions = countSolutions(labelsOf(tiles));
        if (solutions < recipe.minSolutions || solutions > recipe.maxSolutions ||
            !claimImageNames(tiles, takenNames)) {
            continue;
        }
        return PuzzleFile{recipe.fileName, tiles, recipe.layout == Layout::TURNED, solutions};
    }
    throw std::runtime_error("no puzzle found for " + recipe.fileName);
}

PuzzleFolder makeFolder(Random& random, const std::string& name,
                        const std::vector<Recipe>& recipes) {
    PuzzleFolder folder{name, {}};
    std::set<std::string> takenNames;
    for (const Recipe& recipe : recipes) {
        folder.puzzles.push_back(makePuzzle(random, recipe, takenNames));
    }
    return folder;
}

std::vector<Recipe> numbered(const std::string& stem, Recipe recipe, int count) {
    std::vector<Recipe> recipes;
    for (int i = 1; i <= count; ++i) {
        recipe.fileName = stem + "-" + std::to_string(i) + ".txt";
        recipes.push_back(recipe);
    }
    return recipes;
}

} // namespace

std::vector<PuzzleFolder> generatePuzzleFolders(unsigned seed) {
    Random random(seed);
    const long long any = 1;
    const long long unlimited = std::numeric_limits<long long>::max();
    return {
        makeFolder(random, "1-easy",
                   numbered("easy", {"", ALL_LETTERS, Layout::UNTURNED, false, any, unlimited},
                            PUZZLES_PER_FOLDER)),
        makeFolder(random, "2-turned",
                   numbered("turned", {"", ALL_LETTERS, Layout::TURNED, false, any, unlimited},
                            PUZZLES_PER_FOLDER)),
        makeFolder(random, "3-unsolvable",
                   {{"unsolvable-1.txt", ALL_LETTERS, Layout::UNTURNED, true, 0, 0},
                    {"unsolvable-2.txt", ALL_LETTERS, Layout::TURNED, true, 0, 0}}),
        makeFolder(random, "4-many-solutions",
                   {{"many-1.txt", FEW_LETTERS, Layout::UNTURNED, false, MANY_SOLUTIONS_LOW,
                     MANY_SOLUTIONS_HIGH},
                    {"many-2.txt", FEW_LETTERS, Layout::TURNED, false, MANY_SOLUTIONS_LOW,
                     MANY_SOLUTIONS_HIGH}}),
    };
}

std::string labelString(const PuzzleTile& tile) {
    std::string result;
    for (const std::string& label : tile.labels) {
        result += label;
    }
    return result;
}

std::string puzzleText(const PuzzleFile& puzzle) {
    std::string text;
    for (const PuzzleTile& tile : puzzle.tiles) {
        text += tile.labels[0] + " " + tile.labels[1] + " " + tile.labels[2] + " " + tile.labels[3];
        if (puzzle.writesOrientation) {
            text += " " + std::to_string(tile.orientation);
        }
        text += "\n";
    }
    return text;
}

} // namespace puzzlegen
