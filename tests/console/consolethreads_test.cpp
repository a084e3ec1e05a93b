// Output that several threads write at once, std::cerr beside std::cout: the
// console's text, its record of all output and the echo on the real standard
// streams hold every line whole and once, each thread's in its order. Threads
// that read std::cin at once: each line goes to one of them whole.
#include "consoletesting.h"

#include <cstdio>
#include <unistd.h>
#include <utility>
#include <vector>

#include "graphics/gwindow.h"
#include "support/tempfolder.h"
#include "support/threadlines.h"

namespace {

using namespace consoletesting;

// Sends the process's standard output and error to files while it lives;
// what they took is read back once it ends.
class CapturedEcho {
public:
    CapturedEcho() : _out(STDOUT_FILENO, stdout), _err(STDERR_FILENO, stderr) {}

    // Standard output and standard error, in this order.
    std::pair<std::string, std::string> end() { return {_out.end(), _err.end()}; }

private:
    class Captured {
    public:
        Captured(int fd, FILE* stream) : _fd(fd), _stream(stream), _file(std::tmpfile()) {
            std::fflush(_stream);
            _saved = dup(_fd);
            dup2(fileno(_file), _fd);
        }
        ~Captured() { end(); }

        std::string end() {
            if (_saved < 0) {
                return "";
            }
            std::fflush(_stream);
            dup2(_saved, _fd);
            close(_saved);
            _saved = -1;
            std::string text;
            std::rewind(_file);
            char chunk[4096];
            for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, _file)) > 0;) {
                text.append(chunk, read);
            }
            std::fclose(_file);
            return text;
        }

    private:
        int _fd;
        FILE* _stream;
        FILE* _file;
        int _saved = -1;
    };

    Captured _out;
    Captured _err;
};

struct ThreadsCase {
    int threads;
    // Every other thread writes std::cerr.
    bool withErrorStream;

    bool writesError(int thread) const { return withErrorStream && thread % 2 == 1; }
    std::string writer(int thread) const {
        return (writesError(thread) ? "err" : "out") + std::to_string(thread);
    }
};

std::ostream& operator<<(std::ostream& out, const ThreadsCase& c) {
    return out << c.threads << (c.withErrorStream ? " threads, cout and cerr" : " threads, cout");
}

class ConsoleThreadsTest : public ConsoleTest, public ::testing::WithParamInterface<ThreadsCase> {};

const int LINES_PER_THREAD = 1000;

// The threads start together; each line takes several writes.
TEST_P(ConsoleThreadsTest, EveryLineIsShownAndEchoedWholeOnceInItsThreadsOrder) {
    const ThreadsCase c = GetParam();
    threadlines::Writers outWriters;
    threadlines::Writers errWriters;
    threadlines::Writers allWriters;
    for (int t = 0; t < c.threads; t++) {
        (c.writesError(t) ? errWriters : outWriters)[c.writer(t)] = LINES_PER_THREAD;
        allWriters[c.writer(t)] = LINES_PER_THREAD;
    }
    const std::size_t recordStart = console()->getAllOutput().size();
    CapturedEcho echo;
    threadlines::runTogether(c.threads, [&c](int t) {
        threadlines::writeLines(c.writesError(t) ? std::cerr : std::cout, c.writer(t),
                                LINES_PER_THREAD);
    });
    auto [out, err] = echo.end();
    EXPECT_EQ(threadlines::faultsIn(documentText(), allWriters), "");
    EXPECT_EQ(threadlines::faultsIn(console()->getAllOutput().substr(recordStart), allWriters), "");
    EXPECT_EQ(threadlines::faultsIn(out, outWriters), "");
    EXPECT_EQ(threadlines::faultsIn(err, errWriters), "");
}

INSTANTIATE_TEST_SUITE_P(Threads, ConsoleThreadsTest,
                         ::testing::Values(ThreadsCase{4, false}, ThreadsCase{8, false},
                                           ThreadsCase{4, true}, ThreadsCase{8, true}));

class ConsoleListenerTest : public ConsoleTest, public ::testing::WithParamInterface<bool> {};

const int LISTENER_ROUNDS = 40;

// A timer listener prints on the GUI thread, on std::cout or std::cerr, while
// the program's thread is in the middle of a line of its own: each round waits
// for a line of the listener's before it ends its own line.
TEST_P(ConsoleListenerTest, ItsLinesAndTheProgramsAreShownAndEchoedWhole) {
    const bool listenerOnError = GetParam();
    const std::size_t recordStart = console()->getAllOutput().size();
    GWindow window(200, 100);
    std::atomic<int> printed(0);
    CapturedEcho echo;
    window.setTimerListener(10, [&printed, listenerOnError] {
        (listenerOnError ? std::cerr : std::cout) << "listener " << printed << std::endl;
        printed++;
    });
    bool listenerHeard = true;
    for (int i = 0; i < LISTENER_ROUNDS && listenerHeard; i++) {
        std::cout << "main " << i;
        int before = printed;
        listenerHeard = waitFor([&] { return printed > before; });
        std::cout << std::endl;
    }
    window.removeTimerListener();
    onGui([] {});
    auto [out, err] = echo.end();
    ASSERT_TRUE(listenerHeard);

    threadlines::Writers all{{"main", LISTENER_ROUNDS}, {"listener", printed}};
    threadlines::Writers programOnly{{"main", LISTENER_ROUNDS}};
    threadlines::Writers listenerOnly{{"listener", printed}};
    EXPECT_EQ(threadlines::faultsIn(documentText(), all), "");
    EXPECT_EQ(threadlines::faultsIn(console()->getAllOutput().substr(recordStart), all), "");
    EXPECT_EQ(threadlines::faultsIn(out, listenerOnError ? programOnly : all), "");
    EXPECT_EQ(threadlines::faultsIn(err, listenerOnError ? listenerOnly : threadlines::Writers{}),
              "");
}

INSTANTIATE_TEST_SUITE_P(Streams, ConsoleListenerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& stream) {
                             return stream.param ? "cerr" : "cout";
                         });

class ConsoleReadersTest : public ConsoleTest, public ::testing::WithParamInterface<int> {};

const int SCRIPT_LINES = 2000;

// The threads start together; with four, every other read of each is by words.
TEST_P(ConsoleReadersTest, EachScriptLineGoesToOneReaderWholeAndInOrder) {
    const int readers = GetParam();
    EchoOff echoOff;
    TempFolder folder;
    // Spare lines keep a faulty read from waiting for typed ones; the empty script drops them.
    std::string script;
    for (int number = 0; number < 2 * SCRIPT_LINES; number++) {
        script += threadlines::scriptLine(number) + "\n";
    }
    console()->loadInputScript(folder.write("script.txt", script));
    auto read = threadlines::readTogether(std::cin, readers, SCRIPT_LINES, readers > 2);
    console()->loadInputScript(folder.write("empty.txt", ""));
    EXPECT_EQ(threadlines::readFaultsIn(read, SCRIPT_LINES), "");
}

// A read that Ctrl+D failed to end gets an empty line, so that the test ends.
TEST_P(ConsoleReadersTest, OneCtrlDEndsEveryWaitingRead) {
    const int readers = GetParam();
    std::atomic<int> ended(0);
    std::atomic<int> done(0);
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; r++) {
        threads.emplace_back([&] {
            std::string line;
            ended += std::getline(std::cin, line) ? 0 : 1;
            done++;
        });
    }
    EXPECT_TRUE(waitFor([&] { return console()->getWaitingReads() == readers; }));
    pressKey(Qt::Key_D, Qt::ControlModifier);
    bool allDone = waitFor([&] { return done == readers; });
    while (done < readers) {
        pressKey(Qt::Key_Return);
        waitFor([&] { return done == readers; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(allDone);
    EXPECT_EQ(ended, readers);

    std::cin.clear();
    EXPECT_EQ(readLineWhileTyping([] {
                  typeKeys("next");
                  pressKey(Qt::Key_Return);
              }),
              "next");
}

INSTANTIATE_TEST_SUITE_P(Readers, ConsoleReadersTest, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& readers) {
                             return std::to_string(readers.param) + "Readers";
                         });

} // namespace
