/*
 * Plays a puzzle by hand through simulated input and checks the board, its pixels and the printed
 * text. A test calls start or startShipped, which loads the puzzle and launches the player thread,
 * then sends events that run on the GUI thread while the test thread waits for a round trip, so it
 * can read the grid straight afterwards. Play ends by a key press, by answering No or by closing
 * the window. waitForEnd then joins the thread, and TearDown does so for tests that leave play
 * running.
 */
#include "boardtesting.h"
#include "playgame.h"
#include "screenframe.h"
#include "solver.h"

#include "graphics/gimage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

const int CELL = Puzzle::TILE_SIZE;

// Manual play on a real board: a player thread waits in the constructor while the test posts
// mouse and key events to the board's canvas, which Qt delivers on the GUI thread.
class PlayGameTest : public PuzzleFolderTest {
protected:
    void SetUp() override {
        PuzzleFolderTest::SetUp();
        // Text printed during play lands in a buffer that tests compare with the expected output.
        // The old buffer is kept so that TearDown can put it back before output is destroyed.
        savedOut = std::cout.rdbuf(&output);
    }

    void TearDown() override {
        // Still joinable means the test left play running. The key press lets the PlayGame
        // constructor return, without which join would wait for ever. The thread has to be gone
        // before puzzle and done are destroyed.
        if (player.joinable()) {
            pressKey(QEvent::KeyPress);
            player.join();
        }
        std::cout.rdbuf(savedOut);
        PuzzleFolderTest::TearDown();
    }

    void start(const std::string& file, const std::string& dir) {
        puzzle = std::make_unique<Puzzle>();
        ASSERT_TRUE(puzzle->populate(file, dir));
        imageDir = dir;
        canvas = puzzle->getWindow().getCanvas();
        // An atomic cannot be copied, so PlayGame shares this very flag with ended(). The board is
        // filled before the thread starts, so the two threads do not load and play it at once.
        player = std::thread([this] { PlayGame game(*puzzle, allMatch, done); });
        // The key listener is installed last.
        ASSERT_TRUE(waitUntil([this] { return canvas->isAcceptingEvent("keypress"); }));
    }

    void startShipped(int index) {
        ShippedPuzzle shipped = shippedPuzzles()[index];
        start(shipped.file, shipped.folderPath());
    }

    // Made and posted on the GUI thread, like the window system's own events: Qt hands a posted
    // event over under locks the thread sanitizer cannot see.
    void postOnGui(const std::function<QEvent*()>& make) {
        QWidget* widget = canvas->getWidget();
        // postEvent takes ownership and deletes the event after delivery, so make must return one
        // allocated with new.
        onGui([&] { QCoreApplication::postEvent(widget, make()); });
    }

    // The round trip afterwards runs once Qt has delivered the event, or inside the dialog that
    // it opened.
    void post(const std::function<QEvent*()>& make) {
        postOnGui(make);
        onGui([] {});
    }

    static std::function<QEvent*()> mouseEvent(QEvent::Type type, QPoint at,
                                               Qt::MouseButtons buttons) {
        // Captured by value, because the returned function outlives these parameters.
        return [=] { return new QMouseEvent(type, at, Qt::LeftButton, buttons, Qt::NoModifier); };
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        post(mouseEvent(type, at, buttons));
    }

    void click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        const int steps = 4;
        for (int step = 1; step <= steps; step++) {
            // Multiplying before dividing makes step 4 land exactly on the release point: a move
            // of 200 passes through 50, 100, 150 and 200.
            mouse(QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    void pressKey(QEvent::Type type) {
        post([type] { return new QKeyEvent(type, Qt::Key_Q, Qt::NoModifier, "q"); });
    }

    static QPoint centerOf(int row, int col) {
        // Columns run along x and rows along y: centerOf(1, 2) is 2.5 cells from the left and 1.5
        // from the top.
        return QPoint(col * CELL + CELL / 2, row * CELL + CELL / 2);
    }

    // The open question's text and title; then clicks the button.
    std::string answerDialog(QMessageBox::StandardButton button) {
        std::string seen;
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        // Reading the text and clicking happen in one GUI task, so the dialog cannot change in
        // between. If no message box is open, seen stays empty and a comparison with the expected
        // text fails.
        onGui([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            seen = box->windowTitle().toStdString() + "|" + box->text().toStdString();
            box->button(button)->click();
        });
        return seen;
    }

    bool ended() { return done.load(std::memory_order_acquire); }

    void waitForEnd() {
        // Waiting on the flag first turns play that never ends into a failed assertion instead of
        // a hang in join. Once joined, the game object is gone and TearDown has no thread left to
        // stop.
        ASSERT_TRUE(waitUntil([this] { return ended(); }));
        player.join();
    }

    LockedOutput output;
    std::streambuf* savedOut = nullptr;
    std::unique_ptr<Puzzle> puzzle;
    std::string imageDir;
    GCanvas* canvas = nullptr;
    std::atomic<bool> done{false};
    std::thread player;
};

} // namespace

TEST_F(PlayGameTest, AClickTurnsTheTileInPlace) {
    startShipped(0);
    GImage* image = puzzle->getImages()[puzzle->getGrid()[1][2].sidesStr()].image;
    // Turns 1 to 4 give orientations 1, 2, 3 and 0. The orientation is held both in the grid and
    // in the image record, whose label key does not change with turning, so both copies are
    // checked.
    for (int turn = 1; turn <= 4; turn++) {
        click(centerOf(1, 2));
        EXPECT_EQ(puzzle->getGrid()[1][2].getOrientation(), turn % 4);
        EXPECT_EQ(puzzle->getImages()[puzzle->getGrid()[1][2].sidesStr()].tile.getOrientation(),
                  turn % 4);
        EXPECT_EQ(toScreen(image->getCenterLocation(), turn % 4).x, centerOf(1, 2).x());
        EXPECT_EQ(toScreen(image->getCenterLocation(), turn % 4).y, centerOf(1, 2).y());
        expectBoardShows(*puzzle, imageDir);
    }
    EXPECT_FALSE(ended());
}

TEST_F(PlayGameTest, ADropSwapsWithTheNearestTile) {
    startShipped(3);
    // A copy, since getGrid returns a reference to the board that the drag is about to change.
    Grid<Tile> before = puzzle->getGrid();
    drag(centerOf(0, 0) + QPoint(30, -20), centerOf(2, 1) + QPoint(10, 40));

    std::vector<std::string> expected = boardLines(before);
    std::swap(expected[0], expected[7]);
    EXPECT_EQ(boardLines(puzzle->getGrid()), expected);
    expectBoardShows(*puzzle, imageDir);
}

TEST_F(PlayGameTest, ADropNearItsOwnStartPutsTheTileBack) {
    startShipped(4);
    Grid<Tile> before = puzzle->getGrid();
    // The drop is 75 pixels from the tile's own centre, while with cells of 200 the right
    // neighbour's centre is about 147 away.
    drag(centerOf(1, 1), centerOf(1, 1) + QPoint(60, -45));
    EXPECT_EQ(boardLines(puzzle->getGrid()), boardLines(before));
    expectBoardShows(*puzzle, imageDir);
}

// Dropped halfway between two centres, the tile swaps with the one whose labels sort first.
TEST_F(PlayGameTest, ATieGoesToTheFirstLabelString) {
    startShipped(0);
    Grid<Tile> before = puzzle->getGrid();
    drag(centerOf(0, 0), QPoint(2 * CELL, CELL / 2));
    // The drop at x = 2 * CELL is half a cell from the centres of columns 1 and 2 alike. The
    // labels come from the puzzle file, so the expected winner is worked out here.
    bool middleFirst = before[0][1].sidesStr() < before[0][2].sidesStr();
    std::vector<std::string> expected = boardLines(before);
    std::swap(expected[0], expected[middleFirst ? 1 : 2]);
    EXPECT_EQ(boardLines(puzzle->getGrid()), expected);
    expectBoardShows(*puzzle, imageDir);
}

TEST_F(PlayGameTest, ASolvedBoardAsksWhetherToKeepPlaying) {
    ShippedPuzzle shipped = shippedPuzzles()[0];
    Vector<Tile> tiles = readTiles(shipped.path());
    Grid<Tile> board(3, 3);
    Vector<Grid<Tile>> solutions;
    findAllSolutions(tiles, board, 0, 0, solutions);
    Grid<Tile> solved = solutions[0];
    Tile& center = solved[1][1];
    std::string text;
    for (Tile& tile : solved) {
        Tile shown = tile;
        if (&tile == &center) {
            // Adding 3 modulo 4 stores the centre one turn short: a solved orientation of 0 is
            // written as 3, and one click brings it back to 0.
            shown.setOrientation((tile.getOrientation() + 3) % 4);
        }
        text += lineOf(shown) + "\n";
    }
    std::string dir = puzzleFolder(shipped.folder, {{"almost.txt", text}});
    start("almost.txt", dir);

    // Four clicks bring the corner round to where it began, so only the centre is still wrong.
    click(centerOf(0, 0) + QPoint(5, 5));
    click(centerOf(0, 0));
    click(centerOf(0, 0));
    click(centerOf(0, 0));
    EXPECT_EQ(output.text(), "") << "not solved yet";

    mouse(QEvent::MouseButtonPress, centerOf(1, 1), Qt::LeftButton);
    // Posted without a round trip, because this release opens the dialog and answerDialog does the
    // waiting.
    postOnGui(mouseEvent(QEvent::MouseButtonRelease, centerOf(1, 1), Qt::NoButton));
    EXPECT_EQ(answerDialog(QMessageBox::Yes),
              "Select an option|You solved the game!\nWould you like to keep playing?");
    // Serves only to format the expected text; its grid is assigned directly and no images are
    // loaded.
    Puzzle solvedPuzzle;
    solvedPuzzle.getGrid() = solved;
    std::string announcement = "Solution: \n" + solvedPuzzle.toString() + "\n";
    EXPECT_EQ(output.text(), announcement);
    EXPECT_FALSE(ended());

    // Still solved: the next release asks again; No ends manual play.
    postOnGui(mouseEvent(QEvent::MouseButtonRelease, QPoint(-5, -5), Qt::NoButton));
    answerDialog(QMessageBox::No);
    waitForEnd();
    // The release off the board moved no tile, so the same solution is printed a second time.
    EXPECT_EQ(output.text(), announcement + announcement);
    EXPECT_FALSE(canvas->isAcceptingEvent("mousepress"));
    EXPECT_FALSE(canvas->isAcceptingEvent("keypress"));
}

TEST_F(PlayGameTest, AKeyPressEndsPlayAndLaterEventsChangeNothing) {
    startShipped(0);
    pressKey(QEvent::KeyRelease);
    EXPECT_FALSE(ended()) << "the release of the Enter that answered the question";
    pressKey(QEvent::KeyPress);
    waitForEnd();

    // Copied after the player thread has been joined, so a later difference could come only from
    // the events sent below.
    Grid<Tile> after = puzzle->getGrid();
    click(centerOf(0, 0));
    drag(centerOf(0, 0), centerOf(2, 2));
    EXPECT_EQ(boardLines(puzzle->getGrid()), boardLines(after));
    expectBoardShows(*puzzle, imageDir);
}

TEST_F(PlayGameTest, ClosingTheBoardWindowEndsPlay) {
    startShipped(0);
    // No key is pressed here: closing alone has to release the waiting constructor, or waitForEnd
    // fails.
    puzzle->getWindow().close();
    waitForEnd();
    EXPECT_FALSE(canvas->isAcceptingEvent("mouserelease"));
}
