// The console stream buffer against a small recording console: how output is
// cut into pieces and lines, from one thread or several, and how input lines
// come back.
#include <gtest/gtest.h>

#include <deque>
#include <istream>
#include <mutex>
#include <numeric>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/consolestreambuf.h"
#include "support/threadlines.h"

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

TEST(ConsoleStreambufTest, ExplicitOverflowAndSyncPassTheStreamKind) {
    RecordingConsole console;
    std::ostream out(&console);
    out << "e";
    EXPECT_EQ(console.overflow('\n', true), 1);
    out << "f";
    EXPECT_EQ(console.sync(true), 0);
    EXPECT_EQ(console.calls, (Calls{"err-put:e", "err-end", "err-put:f"}));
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
    EXPECT_TRUE(in.unget());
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

// A buffer whose output goes to a sink that records every write, from any thread.
class RecordingSink : public tolvanelib::ConsoleSink {
public:
    std::vector<std::string> writes;

    void writeConsole(std::string_view text) override {
        std::lock_guard<std::mutex> lock(_mutex);
        writes.emplace_back(text);
    }

    std::string all() const { return std::accumulate(writes.begin(), writes.end(), std::string()); }

private:
    std::mutex _mutex;
};

// Records into another sink with its stream's name in front.
class NamedSink : public tolvanelib::ConsoleSink {
public:
    NamedSink(const std::string& name, RecordingSink& record) : _name(name), _record(record) {}

    void writeConsole(std::string_view text) override {
        _record.writeConsole(_name + ":" + std::string(text));
    }

private:
    std::string _name;
    RecordingSink& _record;
};

class SinkConsole : public tolvanelib::ConsoleStreambuf {
public:
    explicit SinkConsole(tolvanelib::ConsoleSink& sink) : ConsoleStreambuf(sink) {}

protected:
    std::string myGetLineConsole() override { return ""; }
    bool myTakeEndOfInputConsole() override { return false; }
};

TEST(ConsoleStreambufSinkTest, EachLineGoesToTheSinkWithItsNewlineInOneCall) {
    RecordingSink sink;
    SinkConsole console(sink);
    std::ostream out(&console);

    out << "a\nb" << std::flush;
    EXPECT_EQ(sink.writes, (Calls{"a\n", "b"}));

    sink.writes.clear();
    out << "c\n\n" << std::endl;
    EXPECT_EQ(sink.writes, (Calls{"c\n", "\n", "\n"}));

    sink.writes.clear();
    out << "e\nf";
    EXPECT_EQ(console.sync(true), 0);
    EXPECT_EQ(sink.writes, (Calls{"e\n", "f"}));
}

// Whatever the text and however it is cut into writes, the sink gets it
// whole, each call ending at a newline or holding none; a full buffer hands a
// long line over in pieces at least as long as the part shown before, so
// that the console lays it out a logarithmic number of times.
TEST(ConsoleStreambufSinkTest, LongLinesArriveWholeInGrowingPieces) {
    const std::string longLine(100000, 'x');
    const std::string texts[] = {
        longLine + "\nnext\n",
        std::string(4095, 'y') + "\n" + std::string(4097, 'z') + "\n\nend",
        "short\n" + longLine + "\n" + longLine,
    };
    for (const std::string& text : texts) {
        RecordingSink sink;
        SinkConsole console(sink);
        std::ostream out(&console);
        for (std::size_t at = 0; at < text.size(); at += 1000) {
            out << text.substr(at, 1000);
        }
        out << std::flush;
        EXPECT_TRUE(sink.all() == text);
        std::size_t shownOfLine = 0;
        for (std::size_t i = 0; i < sink.writes.size(); i++) {
            const std::string& piece = sink.writes[i];
            std::size_t newline = piece.find('\n');
            EXPECT_TRUE(newline == std::string::npos || newline + 1 == piece.size()) << i;
            bool lastOfFlush = i + 1 == sink.writes.size();
            if (newline == std::string::npos && !lastOfFlush) {
                EXPECT_GE(piece.size(), shownOfLine) << i;
            }
            shownOfLine = newline == std::string::npos ? shownOfLine + piece.size() : 0;
        }
        EXPECT_LE(sink.writes.size(), 20u);
    }
}

TEST(ConsoleStreambufSinkTest, NoPieceSplitsACharacter) {
    for (std::string character : {"\u00e9", "\u65e5", "\U0001F600"}) {
        std::string run;
        while (run.size() < 50000) {
            run += character;
        }
        RecordingSink sink;
        SinkConsole console(sink);
        std::ostream out(&console);
        out << run << std::flush;
        EXPECT_TRUE(sink.all() == run) << character;
        EXPECT_GT(sink.writes.size(), 1u) << character;
        for (const std::string& piece : sink.writes) {
            EXPECT_EQ(piece.size() % character.size(), 0u) << character;
        }
    }
}

// Threads that start together and write their lines at once, each line in
// several writes, to a stream they share as they share std::cout.
TEST(ConsoleStreambufThreadsTest, EachLineReachesTheSinkWholeOnceAndInItsThreadsOrder) {
    const int threads = 8;
    const int lines = 2000;
    RecordingSink sink;
    SinkConsole console(sink);
    std::ostream out(&console);
    threadlines::Writers expected;
    for (int t = 0; t < threads; t++) {
        expected["t" + std::to_string(t)] = lines;
    }
    threadlines::runTogether(
        threads, [&](int t) { threadlines::writeLines(out, "t" + std::to_string(t), lines); });
    EXPECT_EQ(threadlines::faultsIn(sink.all(), expected), "");
    EXPECT_EQ(sink.writes.size(), static_cast<std::size_t>(threads * lines));
}

// Another thread's flush leaves a thread's unfinished line alone; what an
// ended thread left unfinished goes out with the flush of every thread.
TEST(ConsoleStreambufThreadsTest, AnUnfinishedLineStaysWithItsThread) {
    RecordingSink sink;
    SinkConsole console(sink);
    std::ostream out(&console);
    out << "a";
    std::thread([&] {
        out << "b" << std::flush;
        out << "c\n";
        out << "left";
    }).join();
    out << "d" << std::endl;
    EXPECT_EQ(sink.writes, (Calls{"b", "c\n", "ad\n"}));

    sink.writes.clear();
    console.flushEveryThread();
    EXPECT_EQ(sink.writes, (Calls{"left"}));
}

// A thread's unfinished output on one stream goes out before its next output
// on the other, and before it reads.
TEST(ConsoleStreambufThreadsTest, AThreadsOutputKeepsItsOrderAcrossTheTwoStreams) {
    RecordingSink record;
    NamedSink outSink("out", record);
    NamedSink errSink("err", record);
    SinkConsole outConsole(outSink);
    SinkConsole errConsole(errSink);
    outConsole.setPartner(&errConsole);
    errConsole.setPartner(&outConsole);
    std::ostream out(&outConsole);
    std::ostream err(&errConsole);
    std::istream in(&outConsole);

    err << "e1";
    out << "o1\n";
    out << "o2";
    err << "e2\n";
    err << "e3";
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(record.writes, (Calls{"err:e1", "out:o1\n", "out:o2", "err:e2\n", "err:e3"}));
}

// Lines handed out one at a time to whichever thread asks, as the console's
// queue hands out typed and script lines.
class ScriptConsole : public tolvanelib::ConsoleStreambuf {
public:
    explicit ScriptConsole(int count) {
        for (int number = 0; number < count; number++) {
            _lines.push_back(threadlines::scriptLine(number));
        }
    }

protected:
    std::string myGetLineConsole() override {
        std::lock_guard<std::mutex> lock(_mutex);
        return _next < _lines.size() ? _lines[_next++] : "";
    }
    bool myTakeEndOfInputConsole() override { return false; }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
    std::size_t _next = 0;
};

struct ReadersCase {
    int readers;
    // Every other read of each thread takes a number with >> and then the rest of its line.
    bool byWordsToo;
};

class ConsoleStreambufReadersTest : public ::testing::TestWithParam<ReadersCase> {};

// Threads that start together and read one stream at once, as they would share std::cin.
TEST_P(ConsoleStreambufReadersTest, EachLineGoesToOneReaderWholeAndInOrder) {
    const int lines = 3000;
    ScriptConsole console(lines);
    std::istream in(&console);
    auto read = threadlines::readTogether(in, GetParam().readers, lines, GetParam().byWordsToo);
    EXPECT_EQ(threadlines::readFaultsIn(read, lines), "");
}

INSTANTIATE_TEST_SUITE_P(Readers, ConsoleStreambufReadersTest,
                         ::testing::Values(ReadersCase{2, false}, ReadersCase{4, false},
                                           ReadersCase{4, true}),
                         [](const ::testing::TestParamInfo<ReadersCase>& c) {
                             return std::to_string(c.param.readers) +
                                    (c.param.byWordsToo ? "ByWordsToo" : "");
                         });

} // namespace
