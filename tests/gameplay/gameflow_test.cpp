/*
 * Plays whole games through init with scripted input and compares everything the game prints with
 * text put together from the pieces below. Each run feeds the answers to std::cin, catches
 * std::cout and std::cerr, and sets all three back afterwards. Expected solutions come from the
 * solver itself, so the texts follow its order. Manual play needs a second thread, which watches
 * the output and presses keys on the canvas while the game waits. The later tests put faulty or
 * unusually ended puzzle files in a temporary folder and pick each one from the menu.
 */
#include "boardtesting.h"
#include "gameflow.h"
#include "solver.h"

#include "graphics/gwindow.h"

#include <QKeyEvent>

#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

// Answers come from a string and are not echoed, so none of them appears in the expected output.
// The prompt is followed by a newline here because the game prints one once a folder is chosen.
const std::string SHIPPED_MENU =
    "1. 1-easy\n2. 2-turned\n3. 3-unsolvable\n4. 4-many-solutions\nChoose a number: \n";
const std::string FILE_HEADING = "Please choose the number of the file you would like to load:\n\n";
const std::string MANUAL = "Would you like to play the game manually (y/N)? ";
const std::string INSTRUCTIONS = "Have fun! Use the mouse to move pieces, and click on a piece to\n"
                                 "rotate the piece 90 degrees clockwise.\n"
                                 "Press any key on the keyboard to quit manual play mode.\n";
const std::string SEARCH = "Press <enter> to start searching for solutions. \n";
const std::string SHOW_ALL = "Would you like to see all solutions? (Y/n)? ";
const std::string SAVE = "Please type a file name to save, or <enter> to continue without saving. ";
const std::string AGAIN = "Would you like to play again (Y/n)? ";
const std::string FAREWELL = "Thank you for plaing the vandrel game!\n";
const std::string NOT_LOADED = "Could not load puzzle.\n";

// Each solution's text form and a newline, as the search finds them.
Vector<std::string> solutionTexts(const std::string& folder, const std::string& file) {
    Vector<Tile> tiles = readTiles(std::string(VANDREL_PUZZLES_DIR) + "/" + folder + "/" + file);
    Grid<Tile> board(3, 3);
    Vector<Grid<Tile>> solutions;
    // Running the search here means the expected text has no solutions written out by hand, but it
    // also takes the solver as correct; the solver has tests of its own.
    findAllSolutions(tiles, board, 0, 0, solutions);
    Vector<std::string> texts;
    for (const Grid<Tile>& solution : solutions) {
        texts.add(textOf(solution) + "\n");
    }
    return texts;
}

// From the file menu on: the files of a shipped folder, then the board as loaded.
std::string loaded(const std::string& folder, const std::string& fileMenu, const std::string& file,
                   int fileAsks = 1) {
    std::string board =
        textOf(readTiles(std::string(VANDREL_PUZZLES_DIR) + "/" + folder + "/" + file));
    std::string asks;
    // Each answer the file menu turns down repeats the prompt on the same line, so one wrong
    // number before the right one makes fileAsks 2.
    for (int k = 0; k < fileAsks; k++) {
        asks += "Choose a number: ";
    }
    return FILE_HEADING + fileMenu + asks + "\nBeginning tiles: \n" + board + "\n";
}

// The time differs from run to run, so it is written as the same placeholder that run puts in its
// output. With no solutions the text ends after "Found 0 solutions:".
std::string searched(const Vector<std::string>& solutions) {
    std::string text =
        SEARCH + "Time: <ms>ms\nFound " + std::to_string(solutions.size()) + " solutions:\n";
    for (const std::string& solution : solutions) {
        text += solution;
    }
    return text;
}

// These lists mirror the shipped folders in menu order, so a file added there must be added here.
const std::string EASY_FILES = "1. easy-1.txt\n2. easy-2.txt\n3. easy-3.txt\n";
const std::string UNSOLVABLE_FILES = "1. unsolvable-1.txt\n2. unsolvable-2.txt\n";

// One game: where its puzzles are, what the player types, and what must be printed. Null functions
// are allowed for the puzzles and for the output.
struct Scenario {
    std::string name;
    // Makes the puzzles folder in the test's folder; empty for the shipped puzzles.
    std::function<std::string(const std::string& folder)> puzzles;
    // {folder} stands for the test's own folder.
    std::vector<std::string> answers;
    // Takes the folder because a saved file's path is part of the output. It is null where a test
    // judges the returned output itself.
    std::function<std::string(const std::string& folder)> out;
    std::string err;
    // Set when an answer starts manual play, which goes on until a key reaches the board; without
    // the helper thread nobody would press one.
    bool endsManualPlay = false;
};

// Runs one scenario at a time, since the standard streams it redirects belong to the whole
// process.
class GameFlowTest : public PuzzleFolderTest {
protected:
    std::string run(const Scenario& scenario, std::string& err) {
        std::string dir = scenario.puzzles ? scenario.puzzles(folder) : puzzlesFolder();
        std::string input;
        for (std::string answer : scenario.answers) {
            // Each answer is one input line, so an empty string is a bare <enter>.
            input += std::regex_replace(answer, std::regex("\\{folder\\}"), folder) + "\n";
        }
        std::istringstream in(input);
        // The helper thread reads this while the game writes to it, hence the lock. The error
        // stream is read only after the game has ended and needs none.
        LockedOutput out;
        std::ostringstream errors;
        // The call hands back the buffer in use before, which is kept so it can be put back.
        std::streambuf* savedIn = std::cin.rdbuf(in.rdbuf());
        std::streambuf* savedOut = std::cout.rdbuf(&out);
        std::streambuf* savedErr = std::cerr.rdbuf(errors.rdbuf());
        std::thread player;
        if (scenario.endsManualPlay) {
            // Must start before init, which returns only when the game is over.
            player = std::thread([&out] { endManualPlay(out); });
        }
        init(dir);
        // The thread uses the local output buffer, so it has to finish before run returns;
        // destroying a thread that was not joined would also end the program.
        if (player.joinable()) {
            player.join();
        }
        // The replacement buffers die with this function, so the global streams must let go of
        // them first.
        std::cin.rdbuf(savedIn);
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
        err = errors.str();
        return std::regex_replace(out.text(), std::regex("Time: [0-9]+ms"), "Time: <ms>ms");
    }

    // Presses a key on the board until the game has gone on to the search: the listeners are
    // installed only after the instructions were printed.
    static void endManualPlay(LockedOutput& out) {
        // The time limit ends the loop even when the search prompt never appears.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Twenty characters, "Press <enter> to sta", are enough to tell the search prompt from
        // "Press any key" in the instructions.
        while (out.text().find(SEARCH.substr(0, 20)) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            if (out.text().find(INSTRUCTIONS) != std::string::npos) {
                // Widgets may be touched only on the GUI thread, and this function runs on the
                // helper thread.
                onGui([] {
                    QWidget* board = GWindow::getLastWindow();
                    for (QWidget* child : board->findChildren<QWidget*>()) {
                        // The canvas is picked by its Qt class name, so a renamed class would
                        // leave the key unsent and manual play running.
                        if (QString(child->metaObject()->className()) == "_Internal_QCanvas") {
                            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
                            // sendEvent calls the handlers before it returns and takes no
                            // ownership, so the event can live on the stack. It goes straight to
                            // the widget, which needs no keyboard focus.
                            QCoreApplication::sendEvent(child, &key);
                        }
                    }
                });
            }
            // A short pause between tries; a key sent before the listeners were in place is simply
            // followed by another.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// A puzzles folder: a folder whose only ".txt" entry cannot be opened, beside other entries
// that the menus leave out.
std::string mixedFolder(const std::string& root) {
    fs::path dir = fs::path(root) / "puzzles";
    // Made before "a-folder", though the menu must list it second.
    fs::create_directories(dir / "b-folder");
    fs::create_directories(dir / "a-folder");
    writeEntireFile((dir / "top.txt").string(), "not a folder\n");
    writeEntireFile((dir / "a-folder" / "notes.md").string(), "not a puzzle\n");
    // The link points at a name that doesn't exist, so the entry has a ".txt" name to list but
    // nothing to open.
    fs::create_symlink(dir / "nowhere", dir / "b-folder" / "broken.txt");
    return dir.string();
}

} // namespace

TEST_F(GameFlowTest, PlaysThroughTheScenarios) {
    Vector<std::string> easy = solutionTexts("1-easy", "easy-1.txt");
    // The expected texts below use easy[0] to easy[3], so the test stops here if there are fewer.
    ASSERT_EQ(easy.size(), 4);
    Vector<std::string> none = solutionTexts("3-unsolvable", "unsolvable-1.txt");
    ASSERT_EQ(none.size(), 0);

    const std::vector<Scenario> scenarios = {
        {"a whole game: show all, save the first, decline to play again",
         nullptr,
         {"1", "1", "", "", "", "{folder}/first.txt", "", "", "", "n"},
         [&](const std::string& testFolder) {
             // The empty answers take the defaults: no manual play, start the search, show all
             // solutions. The file name then goes to the first solution, a bare <enter> skips
             // saving each of the other three, and "n" ends the game.
             return SHIPPED_MENU + loaded("1-easy", EASY_FILES, "easy-1.txt") + MANUAL +
                    searched(easy) + SHOW_ALL + easy[0] + SAVE + "'" + testFolder +
                    "/first.txt' saved.\n" + easy[1] + SAVE + easy[2] + SAVE + easy[3] + SAVE +
                    AGAIN + FAREWELL;
         },
         ""},
        {"menus ask again; no solutions; show-all declined; play again, then no",
         nullptr,
         {"abc", "0", "5", "-1", "3", "7", "1", "n", "", "n", "", "3", "2", "x", "", "Y", "N"},
         [&](const std::string&) {
             // The folder menu asks five times: "abc", 0, 5 and -1 are turned down before 3, and
             // only "abc" puts a message on the error stream. The file menu turns down 7. An empty
             // answer then starts a second game, where "x" counts as no to manual play and "Y"
             // shows nothing, as there are no solutions.
             return "1. 1-easy\n2. 2-turned\n3. 3-unsolvable\n4. 4-many-solutions\n"
                    "Choose a number: Choose a number: Choose a number: Choose a number: "
                    "Choose a number: \n" +
                    loaded("3-unsolvable", UNSOLVABLE_FILES, "unsolvable-1.txt", 2) + MANUAL +
                    searched(none) + SHOW_ALL + AGAIN + SHIPPED_MENU +
                    loaded("3-unsolvable", UNSOLVABLE_FILES, "unsolvable-2.txt") + MANUAL +
                    searched(none) + SHOW_ALL + AGAIN + FAREWELL;
         },
         "Please enter a number.\n"},
        {"a save that fails, answers by word",
         nullptr,
         {"1", "1", "no", "", "yes", "{folder}/missing/first.txt", "", "", "", "no"},
         [&](const std::string&) {
             // A failed save is reported on standard output and is not asked again: the next
             // solution follows at once, so three more empty answers are enough.
             return SHIPPED_MENU + loaded("1-easy", EASY_FILES, "easy-1.txt") + MANUAL +
                    searched(easy) + SHOW_ALL + easy[0] + SAVE +
                    "Could not open file for saving.\n" + easy[1] + SAVE + easy[2] + SAVE +
                    easy[3] + SAVE + AGAIN + FAREWELL;
         },
         ""},
        {"manual play until a key is pressed",
         nullptr,
         {"1", "1", "yes", "", "x", "n"},
         [&](const std::string&) {
             // The "x" answers the offer to show all solutions. Only an empty answer or a yes
             // accepts it, so the game goes straight on to the last question.
             return SHIPPED_MENU + loaded("1-easy", EASY_FILES, "easy-1.txt") + MANUAL +
                    INSTRUCTIONS + searched(easy) + SHOW_ALL + AGAIN + FAREWELL;
         },
         "",
         true},
        {"only folders and .txt names are listed; a file that cannot be opened ends the game",
         mixedFolder,
         {"2", "1"},
         [&](const std::string&) {
             // The file "top.txt" beside the folders is not listed. After the refusal the game
             // ends without offering another round, so two answers suffice.
             return "1. a-folder\n2. b-folder\nChoose a number: \n" + FILE_HEADING +
                    "1. broken.txt\nChoose a number: " + NOT_LOADED;
         },
         ""},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        std::string err;
        EXPECT_EQ(run(scenario, err), scenario.out(folder));
        EXPECT_EQ(err, scenario.err);
    }
    // The first scenario wrote this file, and the others leave it alone. The saved text lacks the
    // newline that solutionTexts adds, so that is cut off before comparing.
    EXPECT_EQ(readEntireFile(folder + "/first.txt"), easy[0].substr(0, easy[0].size() - 1));
}

// A puzzle folder with one bad entry per case, each a file name and what to make under it.
struct BadPuzzle {
    // Also the name shown in the file menu, from which the test builds the expected output.
    std::string file;
    std::function<void(const fs::path& dir)> make;
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode writes the bytes as given, with no change to line ends on any platform.
    std::ofstream(path, std::ios::binary) << bytes;
}

BadPuzzle text(const std::string& file, const std::string& content) {
    // The name and content are captured by copy, because the function runs long after the
    // arguments are gone.
    return {file, [file, content](const fs::path& dir) { writeBytes(dir / file, content); }};
}

// Eight good lines and a ninth whose image file the maker puts in place.
BadPuzzle image(const std::string& file, const std::string& eight, const std::string& ninth,
                std::function<void(const fs::path& png)> makePng) {
    return {file, [=](const fs::path& dir) {
                writeBytes(dir / file, eight + ninth + "\n");
                // Without a maker the image stays missing, which is a case of its own.
                if (makePng) {
                    makePng(dir / (Tile(ninth).sidesStr() + ".png"));
                }
            }};
}

std::string prefixOf(const fs::path& path, size_t bytes) {
    return readEntireFile(path.string()).substr(0, bytes);
}

// Every file the game must refuse with "Could not load puzzle." before it builds anything, and
// end cleanly: bad text, bad or missing tile images, a label that names a file elsewhere, and
// entries that are not regular files.
TEST_F(GameFlowTest, RefusesEveryMalformedPuzzleFile) {
    std::string good = readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt");
    Vector<std::string> lines = stringSplit(good, "\n");
    // Nine pieces also show that the file's last newline adds no empty tenth line.
    ASSERT_EQ(lines.size(), 9);
    std::string eight;
    for (int k = 0; k < 8; k++) {
        eight += lines[k] + "\n";
    }
    std::string ninth = lines[8];
    std::string manyLines;
    // Goes round the nine lines again and again: k = 9 takes the first line once more.
    for (int k = 0; k < 10000; k++) {
        manyLines += lines[k % 9] + "\n";
    }
    // A tile image that loads, from which the cases below make a copy, a cut-off file and a
    // damaged one.
    fs::path some = fs::path(VANDREL_PUZZLES_DIR) / "1-easy" / (Tile(lines[0]).sidesStr() + ".png");
    // The names must stay in menu order, since case k is chosen as number k + 1; the letter in
    // front of each takes care of that. In the NUL case the length 9 is given because the literal
    // would otherwise end at the NUL. The outside label joins up to "../haBb", and a good image is
    // put at that very place, so the refusal cannot come from a missing image.
    const std::vector<BadPuzzle> cases = {
        text("a-empty.txt", ""),
        text("b-eight-lines.txt", eight),
        text("c-ten-lines.txt", good + lines[0] + "\n"),
        text("d-ten-thousand-lines.txt", manyLines),
        text("e-empty-line.txt", eight + "\n" + ninth + "\n"),
        text("f-blank-line-at-end.txt", good + "\n"),
        text("g-double-blank.txt", eight + stringReplace(ninth, " ", "  ", 1) + "\n"),
        text("h-leading-blank.txt", eight + " " + ninth + "\n"),
        text("i-two-trailing-blanks.txt", eight + ninth + "  \n"),
        text("j-tabs.txt", eight + stringReplace(ninth, " ", "\t") + "\n"),
        text("k-letter-orientation.txt", eight + ninth + " c\n"),
        text("l-huge-orientation.txt", eight + ninth + " 99999999999999999999\n"),
        text("m-orientation-4.txt", eight + ninth + " 4\n"),
        text("n-negative-orientation.txt", eight + ninth + " -1\n"),
        text("o-three-labels.txt", eight + "A a E\n"),
        text("p-six-labels.txt", eight + ninth + " x y\n"),
        text("q-tile-twice.txt", eight + lines[0] + "\n"),
        text("r-binary.txt", eight + "\x01\x02 \xff\xfe \x7f a\n"),
        text("s-nul.txt", eight + std::string("Q q\0 R r\n", 9)),
        text("t-invalid-utf8.txt", eight + "Q \xc3\x28 R r\n"),
        text("u-megabyte-line.txt", eight + ninth + std::string(1 << 20, 'x') + "\n"),
        image("v-outside-label.txt", eight, "../h a B b",
              [&](const fs::path&) { fs::copy_file(some, fs::path(folder) / "haBb.png"); }),
        image("w-missing-image.txt", eight, "Q q R r", nullptr),
        image("x-truncated-image.txt", eight, "M m N n",
              [&](const fs::path& png) { writeBytes(png, prefixOf(some, 2000)); }),
        image("y-corrupt-image.txt", eight, "P p S s",
              [&](const fs::path& png) {
                  std::string bytes = readEntireFile(some.string());
                  // Overwrites 200 bytes from offset 100 with as many others, so the start of the
                  // file and its length stay the same.
                  bytes.replace(100, 200, std::string(200, '\x55'));
                  writeBytes(png, bytes);
              }),
        image("z1-not-an-image.txt", eight, "T t U u",
              [](const fs::path& png) { writeBytes(png, "not an image\n"); }),
        image("z2-image-too-large.txt", eight, "W w X x",
              [](const fs::path& png) {
                  // A well-formed image, so its width of 3000 is what must get it refused.
                  QImage wide(3000, 4, QImage::Format_RGB32);
                  wide.fill(Qt::red);
                  ASSERT_TRUE(wide.save(QString::fromStdString(png.string())));
              }),
        image("z3-image-is-a-folder.txt", eight, "D d E e",
              [](const fs::path& png) { fs::create_directory(png); }),
        image("z4-image-is-a-pipe.txt", eight, "F f G g",
              [](const fs::path& png) { ASSERT_EQ(mkfifo(png.c_str(), 0600), 0); }),
        {"z5-folder.txt", [](const fs::path& dir) { fs::create_directory(dir / "z5-folder.txt"); }},
        {"z6-pipe.txt",
         [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "z6-pipe.txt").c_str(), 0600), 0); }},
    };
    fs::path dir = puzzleFolder("1-easy", {});
    std::string fileMenu;
    // All entries are made before the first run, so every run shows the same full menu.
    for (size_t k = 0; k < cases.size(); k++) {
        cases[k].make(dir);
        fileMenu += std::to_string(k + 1) + ". " + cases[k].file + "\n";
    }
    for (size_t k = 0; k < cases.size(); k++) {
        SCOPED_TRACE(cases[k].file);
        Scenario scenario{"refused",
                          [](const std::string& root) { return root; },
                          {"1", std::to_string(k + 1)},
                          nullptr,
                          ""};
        std::string err;
        // The output must stop at the refusal: no beginning tiles, no prompt and no farewell.
        EXPECT_EQ(run(scenario, err), "1. 1-easy\nChoose a number: \n" + FILE_HEADING + fileMenu +
                                          "Choose a number: " + NOT_LOADED);
        EXPECT_EQ(err, "");
    }
}

// Windows line ends and a last line without a newline read as the same board.
TEST_F(GameFlowTest, PlaysPuzzlesWithWindowsLineEndsOrNoLastNewline) {
    std::string good = readEntireFile(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt");
    std::string board = textOf(readTiles(std::string(VANDREL_PUZZLES_DIR) + "/1-easy/easy-1.txt"));
    // The names sort in this order, so choice 1 is the file with Windows line ends and choice 2
    // the one without its last newline.
    std::string dir = puzzleFolder("1-easy", {{"a-windows.txt", stringReplace(good, "\n", "\r\n")},
                                              {"b-unended.txt", good.substr(0, good.size() - 1)}});
    for (std::string choice : {"1", "2"}) {
        SCOPED_TRACE(choice);
        Scenario scenario{"loaded",
                          [](const std::string& root) { return root; },
                          {"1", choice, "n", "", "n", "n"},
                          nullptr,
                          ""};
        std::string err;
        std::string out = run(scenario, err);
        EXPECT_NE(out.find("Beginning tiles: \n" + board + "\n"), std::string::npos) << out;
        // Ending on the farewell shows that the game was played through and not only that the
        // board loaded.
        EXPECT_TRUE(endsWith(out, FAREWELL)) << out;
        EXPECT_EQ(err, "");
    }
}
