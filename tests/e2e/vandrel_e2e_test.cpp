// The real game under an X server: answers are typed into its console window and the board is
// played with the mouse through xdotool; the console's echo on standard output is the record.
#include "solver.h"
#include "support/machineload.h"
#include "support/shippedpuzzles.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Only a guard against a game that never shows what is waited for, on an idle machine; a wait
// grows with the machine's load. In the stress run's crowd (load near 150 on 8 processors) the
// game was seen to take over 30 s to print its first menu; beside 16 busy loops as well (load
// near 330), it printed nothing in 90 s.
const int WAIT_MS = 90000;
const int CELL = 200;

struct ToolResult {
    int status = -1;
    std::string out;
};

// Runs a command to its end and collects its standard output.
ToolResult runTool(const std::vector<std::string>& command) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ToolResult result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(out[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, count);
    }
    close(out[0]);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

bool waitFor(const std::function<bool()>& condition, int limitMs = WAIT_MS) {
    auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (elapsedMs > limitMs && elapsedMs > limitMs * machineload::slowdown()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    runTool(command);
}

// The windows whose title is exactly the text (xdotool's own search ignores case).
std::vector<std::string> windowsTitled(const std::string& title) {
    std::vector<std::string> found;
    std::istringstream ids(runTool({"xdotool", "search", "--name", title}).out);
    std::string id;
    while (ids >> id) {
        std::string name = runTool({"xdotool", "getwindowname", id}).out;
        if (name == title + "\n") {
            found.push_back(id);
        }
    }
    return found;
}

// The raw pixels of one board cell on the screen.
std::string screenPixels(int x, int y) {
    std::string geometry = std::to_string(CELL) + "x" + std::to_string(CELL) + "+" +
                           std::to_string(x) + "+" + std::to_string(y);
    return runTool({"import", "-window", "root", "-crop", geometry, "rgb:-"}).out;
}

// The game as a child process, its standard output collected as it comes.
class Game {
public:
    Game(const std::string& binary, const std::string& workingDir) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        int err = open("/dev/null", O_WRONLY);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            if (chdir(workingDir.c_str()) != 0) {
                _exit(126);
            }
            unsetenv("QT_QPA_PLATFORM");
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err);
        reader = std::thread([this, fd = out[0]] { collect(fd); });
    }

    ~Game() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (reader.joinable()) {
            reader.join();
        }
    }

    std::string output() {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }

    // Whether the output came to hold the text in time.
    bool shows(const std::string& expected) {
        bool found = waitFor([&] { return output().find(expected) != std::string::npos; });
        EXPECT_TRUE(found) << "waiting for: " << expected << "\noutput so far:\n" << output();
        return found;
    }

    // Picks the first folder and its first puzzle once each menu is on screen.
    void chooseFirstPuzzle(const std::string& lastFolder, const std::string& lastFile) {
        ASSERT_TRUE(shows(lastFolder + "\n"));
        answer("1");
        ASSERT_TRUE(shows(lastFile + "\n"));
        answer("1");
        ASSERT_TRUE(shows("Beginning tiles: \n"));
    }

    // Types a line into the console window; the console queues it for the next read.
    void answer(const std::string& line) {
        std::vector<std::string> consoles;
        ASSERT_TRUE(waitFor([&] { return !(consoles = windowsTitled("Vandrel")).empty(); }));
        xdotool({"windowfocus", "--sync", consoles[0]});
        if (!line.empty()) {
            xdotool({"type", "--delay", "15", line});
        }
        xdotool({"key", "Return"});
    }

private:
    void collect(int fd) {
        char buffer[4096];
        ssize_t count;
        while ((count = read(fd, buffer, sizeof buffer)) > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            text.append(buffer, count);
        }
        close(fd);
    }

    pid_t pid = -1;
    std::thread reader;
    std::mutex mutex;
    std::string text;
};

std::string maskTime(const std::string& text) {
    return std::regex_replace(text, std::regex("Time: [0-9]+ms"), "Time: <ms>ms");
}

Vector<Grid<Tile>> solutionsOf(const std::string& path) {
    Vector<Tile> tiles = readTiles(path);
    Grid<Tile> board(3, 3);
    Vector<Grid<Tile>> solutions;
    findAllSolutions(tiles, board, 0, 0, solutions);
    return solutions;
}

class VandrelEndToEnd : public TempFolderTest {};

const std::string PLAY_MANUALLY = "Would you like to play the game manually (y/N)? ";
const std::string SEARCH = "Press <enter> to start searching for solutions. ";
const std::string SAVE = "Please type a file name to save, or <enter> to continue without saving. ";
const std::string FAREWELL = "Thank you for plaing the vandrel game!\n";

} // namespace

TEST_F(VandrelEndToEnd, AWholeGameFromTheShippedPuzzles) {
    std::string puzzle = std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt";
    Vector<Grid<Tile>> solutions = solutionsOf(puzzle);
    ASSERT_EQ(solutions.size(), 4);

    Game game(VANDREL_BINARY, folder);
    ASSERT_NO_FATAL_FAILURE(game.chooseFirstPuzzle("4. 4-many-solutions", "3. easy-3.txt"));
    game.answer("");
    game.answer("");
    ASSERT_TRUE(game.shows(" solutions:\n"));
    game.answer("");
    game.answer("solution-1.txt");
    for (int k = 1; k < solutions.size(); k++) {
        game.answer("");
    }
    game.answer("n");
    ASSERT_TRUE(game.shows(FAREWELL));

    std::string expected = "Welcome to the vandrel game!\n"
                           "1. 1-easy\n2. 2-turned\n3. 3-unsolvable\n4. 4-many-solutions\n"
                           "Choose a number: 1\n\n"
                           "Please choose the number of the file you would like to load:\n\n"
                           "1. easy-1.txt\n2. easy-2.txt\n3. easy-3.txt\n"
                           "Choose a number: 1\n\n"
                           "Beginning tiles: \n" +
                           textOf(readTiles(puzzle)) + "\n" + PLAY_MANUALLY + "\n" + SEARCH +
                           "\n\n" + "Time: <ms>ms\nFound 4 solutions:\n";
    for (const Grid<Tile>& solution : solutions) {
        expected += textOf(solution) + "\n";
    }
    expected += "Would you like to see all solutions? (Y/n)? \n";
    for (int k = 0; k < solutions.size(); k++) {
        expected += textOf(solutions[k]) + "\n" + SAVE;
        expected += k == 0 ? "solution-1.txt\n'solution-1.txt' saved.\n" : "\n";
    }
    expected += "Would you like to play again (Y/n)? n\n" + FAREWELL;
    EXPECT_EQ(maskTime(game.output()), expected);
    EXPECT_EQ(readEntireFile(folder + "/solution-1.txt"), textOf(solutions[0]));
}

// A copy of the game beside a puzzle that is one click and one drag from solved.
TEST_F(VandrelEndToEnd, ManualPlayWithTheMouse) {
    ShippedPuzzle shipped = shippedPuzzles()[0];
    Grid<Tile> solved = solutionsOf(shipped.path())[0];
    Grid<Tile> almost = solved;
    almost[0][0] = solved[0][1];
    almost[0][1] = solved[0][0];
    almost[2][2].setOrientation((solved[2][2].getOrientation() + 3) % 4);

    fs::path root = fs::path(folder) / "game";
    fs::path puzzles = root / "Resources" / "puzzles" / "1-nearly-solved";
    fs::create_directories(root / "bin");
    fs::create_directories(puzzles);
    fs::copy_file(VANDREL_BINARY, root / "bin" / "vandrel");
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped.folderPath())) {
        if (entry.path().extension() == ".png") {
            fs::copy_file(entry.path(), puzzles / entry.path().filename());
        }
    }
    writeEntireFile((puzzles / "almost.txt").string(), textOf(almost));

    Game game((root / "bin" / "vandrel").string(), folder);
    ASSERT_NO_FATAL_FAILURE(game.chooseFirstPuzzle("1. 1-nearly-solved", "1. almost.txt"));
    game.answer("y");
    ASSERT_TRUE(game.shows("Press any key on the keyboard to quit manual play mode.\n"));

    // Turn the last tile: the listeners are installed just after the instructions are printed,
    // so a click is repeated until the tile's pixels show that one arrived.
    std::string lastCell = screenPixels(2 * CELL, 2 * CELL);
    bool turned = false;
    for (int attempt = 0; attempt < 5 && !turned; attempt++) {
        xdotool({"mousemove", std::to_string(2 * CELL + 120), std::to_string(2 * CELL + 90),
                 "click", "1"});
        turned = waitFor([&] { return screenPixels(2 * CELL, 2 * CELL) != lastCell; }, 5000);
    }
    ASSERT_TRUE(turned);
    EXPECT_EQ(game.output().find("Solution:"), std::string::npos);

    // Drag the first tile onto the second's cell.
    xdotool({"mousemove", "100", "100", "mousedown", "1"});
    for (int x = 130; x <= 300; x += 30) {
        xdotool({"mousemove", std::to_string(x), std::to_string(100 + (x - 100) / 10)});
    }
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(game.shows("Solution: \n" + textOf(solved) + "\n"));

    std::vector<std::string> dialogs;
    ASSERT_TRUE(waitFor([&] { return !(dialogs = windowsTitled("Select an option")).empty(); }));
    // Yes: keep playing; then a key pressed on the board ends manual play.
    xdotool({"windowfocus", "--sync", dialogs[0]});
    xdotool({"key", "y"});
    ASSERT_TRUE(waitFor([] { return windowsTitled("Select an option").empty(); }));

    fs::create_directories(E2E_ARTIFACTS_DIR);
    std::string screenshot = std::string(E2E_ARTIFACTS_DIR) + "/manual-play-board.png";
    EXPECT_EQ(runTool({"import", "-window", "root", screenshot}).status, 0);

    xdotool({"mousemove", "300", "300"});
    std::string board = runTool({"xdotool", "getmouselocation", "--shell"}).out;
    std::smatch window;
    ASSERT_TRUE(std::regex_search(board, window, std::regex("WINDOW=([0-9]+)")));
    xdotool({"windowfocus", "--sync", window[1]});
    xdotool({"key", "q"});

    game.answer("");
    ASSERT_TRUE(game.shows(" solutions:\n"));
    game.answer("n");
    game.answer("n");
    ASSERT_TRUE(game.shows(FAREWELL));
    std::string expected =
        "Welcome to the vandrel game!\n1. 1-nearly-solved\nChoose a number: 1\n\n"
        "Please choose the number of the file you would like to load:\n\n"
        "1. almost.txt\nChoose a number: 1\n\nBeginning tiles: \n" +
        textOf(almost) + "\n" + PLAY_MANUALLY + "y\n" +
        "Have fun! Use the mouse to move pieces, and click on a piece to\n"
        "rotate the piece 90 degrees clockwise.\n"
        "Press any key on the keyboard to quit manual play mode.\n"
        "Solution: \n" +
        textOf(solved) + "\n" + SEARCH + "\n\nTime: <ms>ms\nFound 4 solutions:\n";
    EXPECT_EQ(maskTime(game.output()).substr(0, expected.size()), expected);
}
