/*
 * Runs the console side of the game, one round at a time: choose a file, play by hand if wanted,
 * search for solutions, then show and save them. The calling thread asks the questions, while
 * manual play changes the same puzzle from window listeners. The done flag keeps the two apart,
 * since the solver may start only after it is set. Each round has its own puzzle, flag and
 * solution list.
 */
#include "gameflow.h"

#include "playgame.h"
#include "puzzlefile.h"
#include "solver.h"

#include "console/console.h"
#include "console/consolewindow.h"
#include "io/filelib.h"
#include "io/simpio.h"
#include "util/strlib.h"
#include "util/timer.h"

#include <QCoreApplication>

#include <cctype>
#include <iostream>
#include <memory>

namespace {

const char* const NOT_A_NUMBER = "Please enter a number.";

// The console window object is asked for only when the graphical console is enabled.
void focusConsole() {
    if (getConsoleEnabled()) {
        GConsoleWindow::instance()->requestFocus();
    }
}

// Asks again, without a message, until the number names one of the choices.
int chooseNumber(const std::string& prompt, int choices) {
    while (true) {
        int choice = getInteger(prompt, NOT_A_NUMBER);
        if (choice >= 1 && choice <= choices) {
            return choice;
        }
    }
}

// An empty answer matches no letter, so each caller decides what plain Enter means. The cast is
// needed because tolower is undefined for negative char values.
bool beginsWithLetter(const std::string& answer, char lowerCaseLetter) {
    return !answer.empty() &&
           std::tolower(static_cast<unsigned char>(answer[0])) == lowerCaseLetter;
}

} // namespace

// The path is relative to the executable, not the working directory, and Qt needs its application
// object to exist before it can tell. There is no trailing slash; callers add one.
std::string puzzlesFolder() {
    return QCoreApplication::applicationDirPath().toStdString() + "/../Resources/puzzles";
}

void init(const std::string& puzzlesDir) {
    while (true) {
        auto puzzle = std::make_unique<Puzzle>();
        focusConsole();
        if (!loadPuzzle(*puzzle, puzzlesDir)) {
            std::cout << "Could not load puzzle." << std::endl;
            // A failed load ends the whole loop, not just this round.
            return;
        }
        std::cout << "Beginning tiles: " << std::endl << puzzle->toString() << std::endl;
        std::atomic<bool> done(false);
        manualPlay(*puzzle, done);
        // Returns at once when manual play was declined, because manualPlay has then already set
        // the flag.
        waitForEndOfPlay(done);
        focusConsole();

        Vector<Grid<Tile>> solutions;
        solveAndTimePuzzle(*puzzle, solutions);
        for (const Grid<Tile>& solution : solutions) {
            // Every solution passes over the same board, so the last one is left showing when the
            // question comes.
            puzzle->replaceGrid(solution);
            std::cout << puzzle->toString() << std::endl;
        }
        std::string answer = getLine("Would you like to see all solutions? (Y/n)? ");
        // Enter counts as yes here and for playing again below, unlike the manual play question,
        // where it means no.
        if (answer.empty() || beginsWithLetter(answer, 'y')) {
            displayAndSaveSolutions(*puzzle, solutions);
        }
        if (beginsWithLetter(getLine("Would you like to play again (Y/n)? "), 'n')) {
            // The last board stays on screen.
            puzzle.reset();
            std::cout << "Thank you for plaing the vandrel game!" << std::endl;
            return;
        }
        // The window must be closed while the puzzle still exists; the puzzle itself is destroyed
        // at the end of this pass.
        puzzle->getWindow().close();
    }
}

bool loadPuzzle(Puzzle& puzzle, const std::string& puzzlesDir) {
    Vector<std::string> folders;
    for (const std::string& name : listDirectory(puzzlesDir)) {
        if (isDirectory(puzzlesDir + "/" + name)) {
            // Added before printing, so the size is the entry's menu number. Plain files take no
            // number: with folder, file, folder the menu shows 1 and 2, and choice 2 reads
            // folders[1].
            folders.add(name);
            std::cout << folders.size() << ". " << name << std::endl;
        }
    }
    int folder = chooseNumber("Choose a number: ", folders.size());
    std::cout << std::endl;
    std::string dir = puzzlesDir + "/" + folders[folder - 1];

    std::cout << "Please choose the number of the file you would like to load:" << std::endl
              << std::endl;
    Vector<std::string> files;
    for (const std::string& name : listDirectory(dir)) {
        if (matchFilenamePattern(name, "*.txt")) {
            files.add(name);
            std::cout << files.size() << ". " << name << std::endl;
        }
    }
    int file = chooseNumber("Choose a number:", files.size());
    // Checked whole before anything is built: the board is made only from a puzzle it can show.
    if (!isPlayablePuzzleFile(dir, files[file - 1]) || !puzzle.populate(files[file - 1], dir)) {
        return false;
    }

    GWindow& board = puzzle.getWindow();
    board.setLocation(0, 0);
    if (getConsoleEnabled()) {
        // Puts the console at the board's right edge, which is known only after populate has sized
        // the canvas.
        setConsoleLocation(board.getX() + board.getWidth(), 0);
    }
    std::cout << std::endl;
    return true;
}

void manualPlay(Puzzle& puzzle, std::atomic<bool>& done) {
    std::string answer = getLine("Would you like to play the game manually (y/N)? ");
    if (!beginsWithLetter(answer, 'y')) {
        done.store(true, std::memory_order_release);
        return;
    }
    std::cout << "Have fun! Use the mouse to move pieces, and click on a piece to" << std::endl
              << "rotate the piece 90 degrees clockwise." << std::endl
              << "Press any key on the keyboard to quit manual play mode." << std::endl;
    // The constructor blocks until play ends, so this local object outlives the listeners that
    // point to it.
    PlayGame game(puzzle, allMatch, done);
}

void solveAndTimePuzzle(Puzzle& puzzle, Vector<Grid<Tile>>& solutions) {
    Timer timer(false);
    getLine("Press <enter> to start searching for solutions.");
    std::cout << std::endl;
    // Started after the Enter prompt, so the time spent waiting for the player is not counted.
    timer.start();
    solutions = solvePuzzle(puzzle);
    timer.stop();
    std::cout << "Time: " << timer.elapsed() << "ms" << std::endl;
    std::cout << "Found " << solutions.size() << " solutions:" << std::endl;
}

void displayAndSaveSolutions(Puzzle& puzzle, Vector<Grid<Tile>>& solutions) {
    for (const Grid<Tile>& solution : solutions) {
        // Must come before saveGrid, which writes whatever grid the board holds.
        puzzle.replaceGrid(solution);
        std::cout << puzzle.toString() << std::endl;
        std::string fileName =
            getLine("Please type a file name to save, or <enter> to continue without saving.");
        if (fileName.empty()) {
            // Skips saving this solution only; the next one is still shown.
            continue;
        }
        if (puzzle.saveGrid(fileName)) {
            std::cout << "'" << fileName << "'"
                      << " saved." << std::endl;
        } else {
            std::cout << "Could not open file for saving." << std::endl;
        }
    }
}
