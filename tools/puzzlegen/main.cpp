// Writes the game's puzzle folders, one PNG per tile, and a manifest of solution counts:
//     puzzlegen <output folder> [font file]

#include "puzzleset.h"
#include "tileimage.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

// Fixed, so that every run asks for the same puzzles; another value changes the tiles, the image
// names and the manifest.
const unsigned SEED = 20240611;
const int LETTER_PIXELS = 34;
const char* const MANIFEST_NAME = "manifest.tsv";

// Needs a live QGuiApplication, because the font database belongs to it. Without a font file the
// named default family is used.
QFont tileFont(const char* fontFile) {
    QFont font("DejaVu Sans");
    if (fontFile != nullptr) {
        int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(fontFile));
        // addApplicationFont reports failure as -1, not with an exception. Throwing here stops the
        // run before any puzzle file is written.
        if (id < 0) {
            throw std::runtime_error(std::string("cannot load font ") + fontFile);
        }
        font = QFont(QFontDatabase::applicationFontFamilies(id).value(0));
    }
    font.setBold(true);
    // A pixel size, unlike a point size, does not depend on the screen's resolution, so letters
    // keep their proportion to the tile.
    font.setPixelSize(LETTER_PIXELS);
    return font;
}

void writeFile(const std::string& path, const std::string& text) {
    // Binary mode keeps each "\n" as one byte on every platform; text mode on Windows would write
    // two.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so the check below also catches a write that fails only at that
    // point, such as on a full disk.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Puts the puzzle texts and the tile images of one folder side by side. Images are named by labels
// alone, so tiles of different puzzles stay apart only because the generator never repeats a name
// within a folder.
void writeFolder(const QDir& root, const puzzlegen::PuzzleFolder& folder, const QFont& font) {
    QString name = QString::fromStdString(folder.name);
    if (!root.mkpath(name)) {
        throw std::runtime_error("cannot create folder " + folder.name);
    }
    QDir dir(root.filePath(name));
    for (const puzzlegen::PuzzleFile& puzzle : folder.puzzles) {
        writeFile(dir.filePath(QString::fromStdString(puzzle.fileName)).toStdString(),
                  puzzlegen::puzzleText(puzzle));
        for (const puzzlegen::PuzzleTile& tile : puzzle.tiles) {
            // A tile labelled A, c, E, g is saved as AcEg.png. The unqualified labelString is
            // found through the namespace of its argument.
            QString path = dir.filePath(QString::fromStdString(labelString(tile)) + ".png");
            if (!puzzlegen::drawTileImage(tile.labels, font).save(path, "PNG")) {
                throw std::runtime_error("cannot write " + path.toStdString());
            }
        }
    }
}

// Folder, file and solution count, tab-separated, one puzzle per line. Written last, so that
// an interrupted run leaves no manifest and the build runs the generator again.
std::string manifestText(const std::vector<puzzlegen::PuzzleFolder>& folders) {
    std::string text;
    for (const puzzlegen::PuzzleFolder& folder : folders) {
        for (const puzzlegen::PuzzleFile& puzzle : folder.puzzles) {
            text += folder.name + "\t" + puzzle.fileName + "\t" + std::to_string(puzzle.solutions) +
                    "\n";
        }
    }
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: puzzlegen <output folder> [font file]\n";
        return 2;
    }
    // This has to come before the QGuiApplication, which picks its platform plugin on
    // construction. Offscreen lets the tool run without a display; a value already set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    try {
        QDir root(QString::fromLocal8Bit(argv[1]));
        // Making the path "." creates the output folder itself, along with its parents, and
        // succeeds if it already exists.
        if (!root.mkpath(".")) {
            throw std::runtime_error(std::string("cannot create folder ") + argv[1]);
        }
        QFont font = tileFont(argc == 3 ? argv[2] : nullptr);
        // All puzzles are generated before the first one is written, so a failed search leaves no
        // partly written puzzle folders.
        std::vector<puzzlegen::PuzzleFolder> folders = puzzlegen::generatePuzzleFolders(SEED);
        for (const puzzlegen::PuzzleFolder& folder : folders) {
            writeFolder(root, folder, font);
        }
        writeFile(root.filePath(MANIFEST_NAME).toStdString(), manifestText(folders));
    } catch (const std::exception& ex) {
        std::cerr << "puzzlegen: " << ex.what() << "\n";
        return 1;
    }
    return 0;
}
