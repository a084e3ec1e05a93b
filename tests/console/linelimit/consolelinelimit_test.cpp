// The window keeps the console's last lines only, while Save and output
// comparison keep every line; the line being typed, its editing, selections,
// the clipboard keys and the colours keep working as old lines leave the top.
#include "../consoletoolstesting.h"
#include "graphics/gclipboard.h"
#include "io/filelib.h"

namespace {

using namespace consoletesting;

const int MAX_LINES = GConsoleWindow::MAX_VISIBLE_LINES;

// Enough lines, in one piece of output, to push the lines before it out of
// the window; empty ones in between, as they are the quickest to lay out.
std::string linesBeyondTheLimit() {
    return "early\n" + std::string(MAX_LINES - 2, '\n') + "last\n";
}

// Quiet, with a file to save to and the lines to print.
class ConsoleLineLimitTest : public ConsoleTest {
protected:
    EchoOff quiet;
    TempFolder folder;
    std::string saved = folder.path + "/saved.txt";
    std::string many = linesBeyondTheLimit();
};

int documentLines() {
    return onGui<int>([] { return consoleEdit()->document()->blockCount(); });
}

std::string selectedText() {
    return onGui<std::string>(
        [] { return consoleEdit()->textCursor().selectedText().toStdString(); });
}

int documentLength() {
    return onGui<int>([] { return consoleEdit()->document()->characterCount() - 1; });
}

TEST_F(ConsoleLineLimitTest, OldLinesLeaveTheWindowButNotTheTranscript) {
    std::cout << "first" << std::endl;
    std::cerr << "error" << std::endl;
    console()->print(many);
    EXPECT_LE(documentLines(), MAX_LINES);
    EXPECT_GE(documentLines(), MAX_LINES * 9 / 10);
    std::string shown = documentText();
    EXPECT_EQ(shown.find("early"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 7), "\n\nlast\n");

    for (int i = 0; i < 3; i++) {
        std::cout << "more " << i << std::endl;
        std::cerr << "error " << i << std::endl;
        EXPECT_LE(documentLines(), MAX_LINES);
    }
    const std::string tail = "more 2\nerror 2\n";
    EXPECT_EQ(lookAt(documentLength() - 8), look(console()->getErrorColor(), false));
    EXPECT_EQ(lookAt(documentLength() - 15), look(console()->getOutputColor(), false));
    EXPECT_EQ(lookAt(0), look(console()->getOutputColor(), false)) << "the new first line";

    std::string all = console()->getAllOutput();
    std::string printed = "first\nerror\n" + many;
    EXPECT_NE(all.find(printed), std::string::npos) << "output comparison sees every line";
    console()->saveAs(saved);
    std::string file = readEntireFile(saved);
    EXPECT_EQ(file.compare(0, printed.size(), printed), 0) << "Save holds every line";
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);

    console()->clearConsole();
    std::cout << "after the clear" << std::endl;
    console()->saveAs(saved);
    EXPECT_EQ(readEntireFile(saved), "after the clear\n");
    EXPECT_NE(console()->getAllOutput().find(printed), std::string::npos);
}

// The typed line is tracked by its position, which the removal of old lines shifts.
TEST_F(ConsoleLineLimitTest, TheTypedLineKeepsWorkingAsOldLinesLeave) {
    std::cout << "Name? " << std::flush;
    std::string line = readLineWhileTyping([&] {
        typeKeys("helo wrld");
        console()->print(many);
        ASSERT_LE(documentLines(), MAX_LINES);
        int start = documentLength() - 9;
        EXPECT_EQ(onGui<int>([] { return console()->getUserInputStart(); }), start);
        EXPECT_EQ(lookAt(start), look(console()->getUserInputColor(), true));
        EXPECT_EQ(lookAt(start - 2), look(console()->getOutputColor(), false));

        placeCursor(start - 1, start - 5);
        pressKey(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(GClipboard::get(), "last");
        placeCursor(start + 3);
        typeKeys("l");
        placeCursor(start + 7);
        typeKeys("o");
        placeCursor(start + 11, start + 6);
        EXPECT_EQ(selectedText(), "world");
        pressKey(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(GClipboard::get(), "world");
        pressKey(Qt::Key_Insert, Qt::ShiftModifier);
        console()->saveAs(saved);
        EXPECT_TRUE(readEntireFile(saved) == "Name? " + many + "hello world")
            << "Save holds every line and the line being typed";
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "hello world");
    EXPECT_EQ(documentText().substr(documentText().size() - 12), "hello world\n");
    EXPECT_LE(documentLines(), MAX_LINES);
}

} // namespace
