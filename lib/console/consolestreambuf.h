#pragma once

#include <atomic>
#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

#include "console/consolesink.h"

namespace tolvanelib {

// A stream buffer between the standard streams and a console: output goes to
// the console a line at a time, and what a flush finds of an unfinished line
// at once; input comes from it a whole line at a time.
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

protected:
    static const int BUFFER_SIZE = 4096;

    // Output goes to the sink, which must outlive the buffer, and never to the output hooks.
    explicit ConsoleStreambuf(ConsoleSink& sink);

    int sync() override;
    int_type underflow() override;
    int_type overflow(int_type ch) override;

    // The two output hooks show the output of a buffer without a sink; by
    // default they show nothing. This one ends the current output line.
    virtual void myEndLineConsole(bool isStderr);
    // Blocks until one input line is available; returns it without its newline.
    virtual std::string myGetLineConsole() = 0;
    // Shows a piece of output that holds no newline.
    virtual void myPutConsole(const std::string& text, bool isStderr);
    // True once for each request to end input; asked on the reading thread,
    // which thereby carries the end of input out itself.
    virtual bool myTakeEndOfInputConsole() = 0;

private:
    int_type refillGetArea();
    void putPiecesAndLineEnds(std::string_view text, bool isStderr);
    void writeLines(std::string_view text, bool flushing);
    void writeRestOfLine(std::string_view rest, bool flushing);
    void writePiece(std::string_view piece);

    char _getBuffer[BUFFER_SIZE];
    char _putBuffer[BUFFER_SIZE];
    int _blockedReads;
    // The line being read with its newline; a long one reaches the get area in pieces.
    std::string _inputLine;
    std::size_t _inputOffset;
    ConsoleSink* _sink;
    // Output of the current line not yet written to the sink.
    std::string _heldText;
    // Bytes of the current output line already written to the sink.
    std::size_t _shownLineLength;
    // Set while a call empties the put area.
    std::atomic<bool> _emptying;
};

namespace qtgui {

// The console buffer of the graphical console window: one for standard
// output and input, one for standard error, each with the window's sink for
// its stream. Input comes from the window's readLine.
class ConsoleStreambufQt : public ConsoleStreambuf {
public:
    explicit ConsoleStreambufQt(ConsoleSink& sink);
    ~ConsoleStreambufQt() override;

protected:
    std::string myGetLineConsole() override;
    bool myTakeEndOfInputConsole() override;
};

void endLineConsoleQt(bool isStderr);
std::string getLineConsoleQt();
void putConsoleQt(const std::string& text, bool isStderr);
bool takeEndOfInputConsoleQt();

} // namespace qtgui
} // namespace tolvanelib
