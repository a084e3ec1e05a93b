/*
 * Checks the puzzle files on disk against the folder table, the manifest and puzzlegen's solution
 * counter. readManifest and readPuzzle parse the text and record failures as they go, so a
 * malformed line is reported and the walk continues. The main test visits the puzzles folder by
 * folder, checks their tile images, recounts the solutions and compares the result with the
 * manifest. The last test pins exact file contents, so regenerated data that differs must be
 * matched by new expected strings there.
 */
#include "solutioncounter.h"

#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path PUZZLES_DIR = VANDREL_PUZZLES_DIR;

// ABSENT demands four columns and PRESENT five; EITHER makes no demand, though the lines within
// one puzzle must still agree.
enum class Orientations { ABSENT, PRESENT, EITHER };
// NONE means exactly zero, SOME a positive multiple of 4, and MANY such a multiple above 4.
enum class Solutions { SOME, NONE, MANY };

struct FolderKind {
    std::string name;
    Orientations orientations;
    Solutions solutions;
};

// Listed in the order the game's menu shows them.
const std::vector<FolderKind> FOLDERS = {
    {"1-easy", Orientations::ABSENT, Solutions::SOME},
    {"2-turned", Orientations::PRESENT, Solutions::SOME},
    {"3-unsolvable", Orientations::EITHER, Solutions::NONE},
    {"4-many-solutions", Orientations::EITHER, Solutions::MANY},
};

// Binary mode keeps line endings as stored, so the comparisons see the file's exact bytes. A file
// that cannot be opened reads as empty text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A separator at the very end adds no empty piece: "a\nb\n" gives two pieces, which lets nine
// newline-ended lines count as nine. Two separators in a row do give an empty piece, and empty
// text gives none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool isLetter(const std::string& label) {
    return label.size() == 1 && std::isalpha(static_cast<unsigned char>(label[0]));
}

// folder/file -> solution count
std::map<std::string, long long> readManifest() {
    std::map<std::string, long long> counts;
    for (const std::string& line : split(readFile(PUZZLES_DIR / "manifest.tsv"), '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        EXPECT_EQ(fields.size(), 3u) << line;
        // EXPECT_EQ does not stop the function, so this guard keeps a short line from being
        // indexed past its end. A good line such as "1-easy", "easy-1.txt", "4" is stored as
        // "1-easy/easy-1.txt" with 4.
        if (fields.size() == 3) {
            counts[fields[0] + "/" + fields[1]] = std::stoll(fields[2]);
        }
    }
    return counts;
}

// Directory iteration has no specified order, so the set supplies the sorting. With folders false,
// everything that is not a directory is returned, images and text files alike.
std::vector<std::string> sortedNames(const fs::path& dir, bool folders) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_directory() == folders) {
            names.insert(entry.path().filename().string());
        }
    }
    return {names.begin(), names.end()};
}

// Tiles stay in the order of the file's lines. The orientation digit is checked while reading but
// not kept; only its presence is recorded.
struct PuzzleTiles {
    std::vector<puzzlegen::Labels> labels;
    bool hasOrientations = false;
};

// Nine newline-ended lines of four one-letter labels, with or without an orientation column.
PuzzleTiles readPuzzle(const fs::path& path) {
    SCOPED_TRACE(path.string());
    std::string text = readFile(path);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = split(text, '\n');
    EXPECT_EQ(lines.size(), 9u);
    PuzzleTiles tiles;
    // Holds the distinct column counts seen, so a size of 1 means the lines agree.
    std::set<size_t> columnCounts;
    for (const std::string& line : lines) {
        std::vector<std::string> pieces = split(line, ' ');
        columnCounts.insert(pieces.size());
        EXPECT_TRUE(pieces.size() == 4 || pieces.size() == 5) << line;
        // A line this short has already been reported; building labels from it would read past the
        // end of pieces.
        if (pieces.size() < 4) {
            continue;
        }
        if (pieces.size() == 5) {
            EXPECT_TRUE(pieces[4].size() == 1 && pieces[4][0] >= '0' && pieces[4][0] <= '3')
                << line;
        }
        puzzlegen::Labels labels = {pieces[0], pieces[1], pieces[2], pieces[3]};
        for (const std::string& label : labels) {
            EXPECT_TRUE(isLetter(label)) << line;
        }
        tiles.labels.push_back(labels);
    }
    EXPECT_EQ(columnCounts.size(), 1u) << "every line has the same columns";
    tiles.hasOrientations = columnCounts.count(5) > 0;
    return tiles;
}

// A solved board can be turned as a whole in four ways, each counted, so counts come in fours.
// MANY falls through to share the checks of SOME: 208 is above 4 and divides by 4, while 6 would
// fail.
void expectSolutionCount(Solutions kind, long long count) {
    switch (kind) {
    case Solutions::NONE:
        EXPECT_EQ(count, 0);
        break;
    case Solutions::MANY:
        EXPECT_GT(count, 4);
        [[fallthrough]];
    case Solutions::SOME:
        EXPECT_GT(count, 0);
        EXPECT_EQ(count % 4, 0);
        break;
    }
}

TEST(PuzzleDataTest, FoldersSortInMenuOrderAndTheManifestIsNoFolder) {
    std::vector<std::string> expected;
    for (const FolderKind& folder : FOLDERS) {
        expected.push_back(folder.name);
    }
    // Comparing whole lists catches a missing or extra folder as well as a name that sorts out of
    // menu order.
    EXPECT_EQ(sortedNames(PUZZLES_DIR, true), expected);
    EXPECT_TRUE(fs::is_regular_file(PUZZLES_DIR / "manifest.tsv"));
}

TEST(PuzzleDataTest, EveryPuzzleIsWellFormedWithImagesAndCountedInTheManifest) {
    std::map<std::string, long long> manifest = readManifest();
    std::set<std::string> listed;
    for (const FolderKind& folder : FOLDERS) {
        SCOPED_TRACE(folder.name);
        fs::path dir = PUZZLES_DIR / folder.name;
        // Both start afresh for each folder. tileCount counts every tile read, while imageNames
        // merges names that differ only in case: "rFaf" and "RfAf" would leave one name for two
        // tiles and fail the comparison below.
        std::set<std::string> imageNames;
        int tileCount = 0;
        for (const std::string& name : sortedNames(dir, false)) {
            if (fs::path(name).extension() != ".txt") {
                continue;
            }
            SCOPED_TRACE(name);
            PuzzleTiles puzzle = readPuzzle(dir / name);
            if (folder.orientations != Orientations::EITHER) {
                EXPECT_EQ(puzzle.hasOrientations, folder.orientations == Orientations::PRESENT);
            }
            for (const puzzlegen::Labels& labels : puzzle.labels) {
                std::string stem = labels[0] + labels[1] + labels[2] + labels[3];
                // The size is invalid when the image is missing or unreadable, so that case fails
                // here too, with the reader's error in the message.
                QImageReader image(QString::fromStdString((dir / (stem + ".png")).string()));
                EXPECT_EQ(image.size(), QSize(200, 200))
                    << stem << ": " << image.errorString().toStdString();
                imageNames.insert(lowerCase(stem));
                ++tileCount;
            }

            std::string key = folder.name + "/" + name;
            listed.insert(key);
            // Has to stop the test, because manifest[key] would otherwise insert a zero count for
            // an unknown key and change the size compared at the end.
            ASSERT_EQ(manifest.count(key), 1u) << key;
            EXPECT_EQ(puzzlegen::countSolutions(puzzle.labels), manifest[key]);
            expectSolutionCount(folder.solutions, manifest[key]);
        }
        // Without this, a folder with no tiles would pass the next check as 0 equals 0.
        EXPECT_GT(tileCount, 0);
        EXPECT_EQ(imageNames.size(), static_cast<size_t>(tileCount))
            << "image names must differ even ignoring case";
    }
    // Each listed key was found in the manifest above, so equal sizes leave no manifest entry
    // without a file.
    EXPECT_EQ(listed.size(), manifest.size()) << "the manifest names only existing puzzles";
}

// The generator's fixed seed gives the same data with every compiler and standard library, so
// these exact counts and this first puzzle come out of a gcc build and a clang build alike.
TEST(PuzzleDataTest, TheFixedSeedGivesTheSameDataWithEveryCompiler) {
    EXPECT_EQ(readFile(PUZZLES_DIR / "manifest.tsv"), "1-easy\teasy-1.txt\t4\n"
                                                      "1-easy\teasy-2.txt\t8\n"
                                                      "1-easy\teasy-3.txt\t4\n"
                                                      "2-turned\tturned-1.txt\t4\n"
                                                      "2-turned\tturned-2.txt\t4\n"
                                                      "2-turned\tturned-3.txt\t4\n"
                                                      "3-unsolvable\tunsolvable-1.txt\t0\n"
                                                      "3-unsolvable\tunsolvable-2.txt\t0\n"
                                                      "4-many-solutions\tmany-1.txt\t208\n"
                                                      "4-many-solutions\tmany-2.txt\t240\n");
    EXPECT_EQ(readFile(PUZZLES_DIR / "1-easy" / "easy-1.txt"), "r F a f\nc A F f\nA A H F\n"
                                                               "a F a e\nk e k E\nK h A f\n"
                                                               "E f R H\ne f e E\nh C C F\n");
}

} // namespace
