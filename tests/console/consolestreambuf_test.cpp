// The console stream buffer against a small recording console: how output is
// cut into pieces and lines, and how input lines come back.
#include <gtest/gtest.h>

#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "console/consolestreambuf.h"

namespace {

class RecordingConsole : public tolvanelib::ConsoleStreambuf {
public:
    std::vector<std::string> calls;
    std::deque<std::string> lines;
    bool endOfInput = false;
    bool blockedWhileReading = false;

protected:
    void myEndLineConsole(bool isStderr) override { calls.push_back(isStderr ? "err-end" : "end"); }
    std::string myGetLineConsole() override {
        blockedWhileReading = isBlocked();
        if (lines.empty()) {
            return "";
        }
        std::string line = lines.front();
        lines.pop_front();
        return line;
    }
    void myPutConsole(const std::string& text, bool isStderr) override {
        calls.push_back((isStderr ? "err-put:" : "put:") + text);
    }
    bool myTakeEndOfInputConsole() override {
        bool taken = endOfInput;
        endOfInput = false;
        return taken;
    }
};

using Calls = std::vector<std::string>;

TEST(ConsoleStreambufTest, OutputReachesTheConsoleInPiecesAndLines) {
    RecordingConsole console;
    std::ostream out(&console);

    out << "a\nb" << std::flush;
    EXPECT_EQ(console.calls, (Calls{"put:a", "end", "put:b"}));

    console.calls.clear();
    out << std::endl;
    EXPECT_EQ(console.calls, (Calls{"put:", "end"}));

    console.calls.clear();
    out << "\n\nc\n" << std::flush;
    EXPECT_EQ(console.calls, (Calls{"put:", "end", "put:", "end", "put:c", "end"}));
}

TEST(ConsoleStreambufTest, LongRunsWithoutNewlineGoOutInBufferSizedPieces) {
    RecordingConsole console;
    std::ostream out(&console);
    out << std::string(5000, 'x') << std::flush;
    ASSERT_EQ(console.calls.size(), 2u);
    EXPECT_EQ(console.calls[0], "put:" + std::string(4096, 'x'));
    EXPECT_EQ(console.calls[1], "put:" + std::string(904, 'x'));
}

TEST(ConsoleStreambufTest, ExplicitSyncPassesTheStreamKind) {
    RecordingConsole console;
    std::ostream out(&console);
    out << "e\n";
    EXPECT_EQ(console.sync(true), 0);
    EXPECT_EQ(console.calls, (Calls{"err-put:e", "err-end"}));
    EXPECT_TRUE(out.good());
}

TEST(ConsoleStreambufTest, LinesOfAnyLengthAreReadWhole) {
    RecordingConsole console;
    std::istream in(&console);
    for (size_t length : {0u, 1u, 4094u, 4095u, 4096u, 10000u}) {
        std::string typed(length, 'q');
        if (length > 0) {
            typed.back() = 'z';
        }
        console.lines.push_back(typed);
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << length;
        EXPECT_EQ(line, typed) << length;
    }
    EXPECT_TRUE(console.blockedWhileReading);
    EXPECT_FALSE(console.isBlocked());
}

TEST(ConsoleStreambufTest, ByteTwoFiftyFiveIsACharacterNotEndOfInput) {
    RecordingConsole console;
    std::istream in(&console);
    console.lines.push_back("\xff"
                            "a");
    EXPECT_EQ(in.get(), 255);
    EXPECT_EQ(in.get(), 'a');
    EXPECT_EQ(in.get(), '\n');
}

TEST(ConsoleStreambufTest, EndOfInputEndsOneReadOnly) {
    RecordingConsole console;
    std::istream in(&console);
    console.endOfInput = true;
    console.lines.push_back("ignored");
    std::string line;
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_TRUE(in.eof());

    in.clear();
    console.lines = {"next"};
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "next");
}

} // namespace
