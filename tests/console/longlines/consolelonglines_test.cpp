// Lines of a megabyte, printed and typed. In a program of their own: kept in the record of all
// output, they would make every later comparison of that record slow.
#include "../consoletesting.h"
#include "graphics/gclipboard.h"

namespace {

using namespace consoletesting;

using ConsoleLongLinesTest = ConsoleTest;

// A line of over a megabyte without a blank, of letters one and two bytes long.
std::string megabyteLine() {
    std::string line;
    while (line.size() < (1u << 20)) {
        line += "JoséÑandú";
    }
    return line;
}

// Its cost grows with the line's length, so this ends in about a second.
TEST_F(ConsoleLongLinesTest, AMegabyteLineIsShownWhole) {
    EchoOff quiet;
    std::string line = megabyteLine();
    std::cout << line << std::flush;
    std::string shown = documentText();
    EXPECT_EQ(shown.size(), line.size());
    EXPECT_TRUE(shown == line);
    std::cout << "\nnext" << std::endl;
    EXPECT_TRUE(documentText() == line + "\nnext\n");
}

// A pasted megabyte line is shown and read whole, in about a second.
TEST_F(ConsoleLongLinesTest, LinesOfAnyLengthReachTheProgram) {
    EchoOff quiet;
    std::string longLine = megabyteLine();
    GClipboard::set(longLine + "\n");
    std::string line = readLineWhileTyping([] { pressKey(Qt::Key_V, Qt::ControlModifier); });
    EXPECT_EQ(line.size(), longLine.size());
    EXPECT_TRUE(line == longLine);
    EXPECT_TRUE(documentText() == longLine + "\n");
    EXPECT_FALSE(std::cin.fail());
}

} // namespace
