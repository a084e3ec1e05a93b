#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "console/consolesink.h"
#include "system/crashreleasedmutex.h"

namespace tolvanelib {

// A stream buffer between the standard streams and a console: output goes to
// the console a line at a time, and what a flush finds of an unfinished line
// at once; input comes from it a whole line at a time.
//
// Any number of threads may write to it at once. It has no put area that they
// would share: each thread's unfinished line is its own, and each line goes
// out whole in the order its thread wrote it.
//
// Any number of threads may read from it at once, with no get area that they
// would share either: each line read from the console goes to the thread
// whose read asked for it, which alone reads it, character by character
// through underflow and uflow, whatever else reads meanwhile.
//
// Output goes either to a sink, each line with its newline in one call, or to
// the two output hooks, which get a line's text and its end apart and a long
// run without a newline in pieces of the buffer's size.
class ConsoleStreambuf : public std::streambuf {
public:
    ConsoleStreambuf();
    ~ConsoleStreambuf() override;

    // True while a read waits inside the get-line hook.
    virtual bool isBlocked();
    // The flag goes to the output hooks; a sink knows its stream itself.
    virtual int overflow(int ch, bool isStderr);
    virtual int sync(bool isStderr);

    // Hands over what every thread left unfinished, for the end of the
    // program and the hand-back of the streams.
    void flushEveryThread();
    // On the GUI thread: hands over what the thread (its kernel thread id), stopped for good by a
    // crash, left unfinished, unless the crash struck in the middle of its own write.
    void flushThreadAfterCrash(int thread);
    // Safe in a crash handler, which then ends the process: writes what every thread left
    // unfinished to the file, except where the thread was in the middle of its own write. Nothing
    // is handed over or taken off.
    void writeUnfinishedOutputOfEveryThread(int file);
    // The buffer of the other output stream, which must outlive this one: a
    // thread's unfinished output there goes out before its next output here,
    // and before it reads.
    void setPartner(ConsoleStreambuf* partner);

protected:
    static const int BUFFER_SIZE = 4096;

    // Output goes to the sink, which must outlive the buffer, and never to the output hooks.
    explicit ConsoleStreambuf(ConsoleSink& sink);

    int sync() override;
    int_type underflow() override;
    int_type uflow() override;
    int_type pbackfail(int_type ch) override;
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

    // The two output hooks show the output of a buffer without a sink; by
    // default they show nothing. This one ends the current output line.
    virtual void myEndLineConsole(bool isStderr);
    // Blocks until one input line is available; returns it without its newline.
    virtual std::string myGetLineConsole() = 0;
    // Shows a piece of output that holds no newline.
    virtual void myPutConsole(const std::string& text, bool isStderr);
    // True when the calling thread's last read was ended by a request to end
    // input; asked on the reading thread right after the read, which thereby
    // carries the end of input out itself.
    virtual bool myTakeEndOfInputConsole() = 0;

private:
    struct ThreadOutput;
    struct ThreadInput;
    struct ThreadPart;
    // A thread's parts, one for each buffer it used; a part stays where it is
    // while the list grows.
    using ThreadPartList = std::deque<ThreadPart>;
    // The calling thread's list, made at its first use.
    static thread_local ThreadPartList* _threadParts;

    static ThreadPartList& threadPartList();
    ThreadPart& partOfThisThread();
    ThreadPart* findPartOfThisThread();
    ThreadOutput& outputOfThisThread();
    void addOutput(const std::shared_ptr<ThreadOutput>& output);
    void write(std::string_view text, bool isStderr);
    void flushThisThread(bool isStderr);
    std::vector<std::shared_ptr<ThreadOutput>> outputsOfEveryThread();
    void flushOtherThreadsOutput(const std::shared_ptr<ThreadOutput>& output);
    static void writeUnfinishedOutput(ThreadOutput& output, int file);
    void handOver(ThreadOutput& output, std::unique_lock<std::mutex>& lock, bool flushing,
                  bool isStderr, bool ownThread);
    bool takeReady(ThreadOutput& output, bool flushing);
    std::size_t pieceLength(std::size_t shownLineLength) const;
    void deliver(std::string_view text, bool isStderr);
    void putPiecesAndLineEnds(std::string_view text, bool isStderr);
    int_type peekInput(ThreadInput& input);
    bool takeLine(ThreadInput& input);

    std::atomic<int> _blockedReads;
    ConsoleSink* _sink;
    ConsoleStreambuf* _partner;
    // Tells this buffer's output apart in each thread's list, where a buffer
    // made later at the same address must not find it.
    const std::uint64_t _serial;
    // The GUI thread waits for it, and a writer allocates under it.
    CrashReleasedMutex _outputsMutex;
    // The output of every thread that wrote here and is still running or left text behind.
    std::vector<std::shared_ptr<ThreadOutput>> _outputs;
};

namespace qtgui {

// The console buffer of the graphical console window: one for standard
// output and input, one for standard error, each with the window's sink for
// its stream. Input comes from the window's readLine.
class ConsoleStreambufQt : public ConsoleStreambuf {
public:
    explicit ConsoleStreambufQt(ConsoleSink& sink);
    ~ConsoleStreambufQt() override;

    using ConsoleStreambuf::sync;

protected:
    // Once the program's end has begun, a flush hands over every thread's output.
    int sync() override;
    std::string myGetLineConsole() override;
    bool myTakeEndOfInputConsole() override;
};

void endLineConsoleQt(bool isStderr);
std::string getLineConsoleQt();
void putConsoleQt(const std::string& text, bool isStderr);
bool takeEndOfInputConsoleQt();

} // namespace qtgui
} // namespace tolvanelib
