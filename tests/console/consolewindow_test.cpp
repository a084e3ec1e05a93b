// The console window and the console functions: output and its colours, the
// record of all output, title, size and location, and the settings lock.
#include "consoletesting.h"

#include <QCoreApplication>

#include "system/exceptions.h"

namespace {

using namespace consoletesting;

using ConsoleWindowTest = ConsoleTest;

// These are the settings as start-up left them, so a test that changes one of them has to put it
// back, whatever order the tests run in.
TEST_F(ConsoleWindowTest, StartUpMadeTheStandardConsole) {
    EXPECT_TRUE(getConsoleEnabled());
    EXPECT_TRUE(GConsoleWindow::isInitialized());
    EXPECT_EQ(getConsoleWindowTitle(),
              QCoreApplication::applicationName().toStdString() + " Console");
    EXPECT_EQ(getConsoleSize(), GDimension(900, 500));
    EXPECT_TRUE(getConsoleEcho());
    EXPECT_TRUE(getConsoleExitProgramOnClose());
    EXPECT_EQ(getConsoleCloseOperation(), GWindow::CLOSE_EXIT);

    initializeQtGraphicalConsole();
    // A size other than the start-up one: if the second call set the console up again, 900 by 500
    // would come back and the check would fail.
    setConsoleSize(700, 400);
    initializeQtGraphicalConsole();
    EXPECT_EQ(getConsoleSize(), GDimension(700, 400)) << "a second start-up does nothing";
    setConsoleSize(900, 500);
}

// Positions count characters from the top of the document, a line end being one: "out" starts at
// 0, "err" at 4 and "tail" at 8. As "tail" has no line end, "green" follows it directly at 12.
TEST_F(ConsoleWindowTest, OutputAndErrorTextInTheirColours) {
    std::cout << "out\n";
    std::cerr << "err\n";
    std::cout << "tail" << std::flush;
    EXPECT_EQ(documentText(), "out\nerr\ntail");
    EXPECT_EQ(lookAt(0), look(console()->getOutputColor(), false));
    EXPECT_EQ(lookAt(4), look(GConsoleWindow::DEFAULT_ERROR_COLOR, false));
    EXPECT_EQ(lookAt(8), look(console()->getOutputColor(), false));

    setConsoleErrorColor("#008000");
    std::cerr << "green" << std::endl;
    EXPECT_EQ(lookAt(12), look("#008000", false));
    setConsoleErrorColor("");
}

// "\r\n" counts as one line end and a lone "\r" as one too, so the text has three lines and no
// empty one between a and b.
TEST_F(ConsoleWindowTest, CarriageReturnsEndLinesOnScreen) {
    console()->print("a\r\nb\rc\n");
    EXPECT_EQ(documentText(), "a\nb\nc\n");
}

// The document is read straight after each flush, without waiting, so a write that returned before
// the window had its text would fail here.
TEST_F(ConsoleWindowTest, EveryWriteIsShownWhenItReturns) {
    std::string longRun(5000, 'x');
    std::cout << longRun << std::flush;
    EXPECT_EQ(documentText(), longRun);
    std::cout << "\nab\ncd" << std::flush;
    EXPECT_EQ(documentText(), longRun + "\nab\ncd");
    std::cout << std::endl << std::endl;
    EXPECT_EQ(documentText(), longRun + "\nab\ncd\n\n");
}

// Long runs reach the window in pieces; no piece splits a character.
TEST_F(ConsoleWindowTest, LongRunsOfWideCharactersAreShownWhole) {
    // The characters take 2, 3 and 4 bytes in UTF-8, and the last is also a surrogate pair in a
    // QString. The single "a" in front moves them to odd offsets, so a cut at an even one would
    // split an "é" or a pair.
    EchoOff quiet;
    for (std::string character : {"é", "日", "😀"}) {
        onGui([] { consoleEdit()->clear(); });
        std::string run = "a";
        for (int i = 0; i < 5000; i++) {
            run += character;
        }
        std::cout << run << std::endl;
        // Compared inside EXPECT_TRUE, so that a failure doesn't print thousands of characters.
        EXPECT_TRUE(documentText() == run + "\n") << character;
    }
}

TEST_F(ConsoleWindowTest, AllOutputHoldsPrintedTextAndEnteredLines) {
    std::cout << "Name? " << std::flush;
    // The line is typed before anything reads it; the later getline takes it from the console's
    // queue.
    typeKeys("Ada");
    pressKey(Qt::Key_Return);
    std::string line;
    std::getline(std::cin, line);
    std::cout << "Hello " << line << std::endl;
    std::string all = console()->getAllOutput();
    const std::string expected = "Name? Ada\nHello Ada\n";
    // The record can hold output of earlier tests, so only its end is compared. The size check
    // comes first because the subtraction below would wrap around on a shorter record.
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(all.substr(all.size() - expected.size()), expected);
}

TEST_F(ConsoleWindowTest, NewOutputColourRecoloursAllShownText) {
    std::string before = console()->getOutputColor();
    std::cout << "out" << std::endl;
    std::cerr << "err" << std::endl;
    setConsoleOutputColor("#336699");
    // Position 4 is in "err": the new output colour replaces the error colour of text already
    // shown as well.
    for (int position : {0, 4}) {
        EXPECT_EQ(lookAt(position).rgb, 0x336699) << position;
    }
    std::cout << "new" << std::endl;
    EXPECT_EQ(lookAt(8).rgb, 0x336699);
    setConsoleOutputColor(before);
}

TEST_F(ConsoleWindowTest, TitleSizeAndLocation) {
    std::string title = getConsoleWindowTitle();
    setConsoleWindowTitle("Vandrel");
    EXPECT_EQ(getConsoleWindowTitle(), "Vandrel");
    setConsoleWindowTitle(title);

    // Only (-1, -1) centres; the platform may keep a window's left edge on screen.
    setConsoleLocation(-1, 5);
    EXPECT_EQ(getConsoleLocation().y, 5);
    setConsoleLocation(-1, -1);
    // Half of the height left over: a 500 high console on a 1080 high screen belongs at 290, give
    // or take 4.
    EXPECT_NEAR(getConsoleLocation().y, (GWindow::getScreenHeight() - getConsoleHeight()) / 2, 4);
}

TEST_F(ConsoleWindowTest, LockedSettingsIgnoreTheGuardedSetters) {
    std::string title = getConsoleWindowTitle();
    std::string font = getConsoleFont();
    std::string outputColor = console()->getOutputColor();
    setConsoleSettingsLocked(true);
    EXPECT_TRUE(getConsoleSettingsLocked());

    // Each value differs from the one in force, as a setter that got past the lock would otherwise
    // go unnoticed.
    setConsoleWindowTitle("locked");
    setConsoleSize(300, 200);
    setConsoleFont("Monospace-30");
    setConsoleEcho(false);
    setConsoleClearEnabled(false);
    setConsoleExitProgramOnClose(false);
    setConsoleCloseOperation(GWindow::CLOSE_DO_NOTHING);
    setConsoleErrorColor("#123456");
    setConsoleLocation(-1, 7);
    shutdownConsole();
    EXPECT_EQ(getConsoleWindowTitle(), title);
    EXPECT_EQ(getConsoleSize(), GDimension(900, 500));
    EXPECT_EQ(getConsoleFont(), font);
    EXPECT_TRUE(getConsoleEcho());
    EXPECT_TRUE(getConsoleClearEnabled());
    EXPECT_EQ(getConsoleCloseOperation(), GWindow::CLOSE_EXIT);
    EXPECT_EQ(console()->getErrorColor(), GConsoleWindow::DEFAULT_ERROR_COLOR);
    EXPECT_NE(getConsoleLocation().y, 7);

    // The lock doesn't cover these two setters, so their new values must show while it is still
    // on.
    setConsoleOutputColor("#654321");
    setConsoleLocationSaved(true);
    EXPECT_EQ(console()->getOutputColor(), "#654321");
    EXPECT_TRUE(getConsoleLocationSaved());

    // The console is shared with other tests, whose setters would be ignored if the lock stayed
    // on.
    setConsoleSettingsLocked(false);
    setConsoleLocationSaved(false);
    setConsoleOutputColor(outputColor);
    // A line can still be typed and read, which shows that the locked shutdownConsole call left
    // the console working.
    EXPECT_EQ(readLineWhileTyping([] {
                  typeKeys("still open");
                  pressKey(Qt::Key_Return);
              }),
              "still open");
}

// The close event stays on though it was just set to false, and the answer on printing exceptions
// follows the top-level handler's setting.
TEST_F(ConsoleWindowTest, FixedAnswers) {
    setConsoleEventOnClose(false);
    EXPECT_TRUE(getConsoleEventOnClose());
    EXPECT_EQ(getConsolePrintExceptions(), exceptions::getTopLevelExceptionHandlerEnabled());
    EXPECT_EQ(getConsoleWindow(), GConsoleWindow::instance());
}

} // namespace
