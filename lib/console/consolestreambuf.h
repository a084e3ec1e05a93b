#pragma once

#include <atomic>
#include <cstddef>
#include <streambuf>
#include <string>

namespace tolvanelib {

// A stream buffer between the standard streams and a console: output goes to
// the console a line at a time (a partial line at once, not held back), and
// input comes from it a whole line at a time.
class ConsoleStreambuf : public std::streambuf {
public:
    ConsoleStreambuf();
    ~ConsoleStreambuf() override;

    // True while a read waits inside the get-line hook.
    virtual bool isBlocked();
    virtual int overflow(int ch, bool isStderr);
    virtual int sync(bool isStderr);

protected:
    static const int BUFFER_SIZE = 4096;

    int sync() override;
    int_type underflow() override;
    int_type overflow(int_type ch) override;

    // Ends the current output line.
    virtual void myEndLineConsole(bool isStderr) = 0;
    // Blocks until one input line is available; returns it without its newline.
    virtual std::string myGetLineConsole() = 0;
    // Shows a piece of output that holds no newline.
    virtual void myPutConsole(const std::string& text, bool isStderr) = 0;
    // True once for each request to end input; asked on the reading thread,
    // which thereby carries the end of input out itself.
    virtual bool myTakeEndOfInputConsole() = 0;

private:
    int_type refillGetArea();

    char _getBuffer[BUFFER_SIZE];
    char _putBuffer[BUFFER_SIZE];
    int _blockedReads;
    // The line being read with its newline; a long one reaches the get area in pieces.
    std::string _inputLine;
    std::size_t _inputOffset;
};

namespace qtgui {

// The console buffer of the graphical console window: one for standard
// output and input, one for standard error. A line and its end reach the
// window in one hand-over, and a flush hands over whatever is left; a long
// line without a newline goes over in pieces that grow with it.
class ConsoleStreambufQt : public ConsoleStreambuf {
public:
    explicit ConsoleStreambufQt(bool isStderr);
    ~ConsoleStreambufQt() override;

    int overflow(int ch, bool isStderr) override;

protected:
    using ConsoleStreambuf::overflow;

    void myEndLineConsole(bool isStderr) override;
    std::string myGetLineConsole() override;
    void myPutConsole(const std::string& text, bool isStderr) override;
    bool myTakeEndOfInputConsole() override;

private:
    std::string takeHeldText();
    // Hands over the first length bytes of the held text.
    void handOverHeldText(std::size_t length);

    bool _isStderr;
    // Output of the current line not yet handed over.
    std::string _heldText;
    // Bytes of the current output line already handed over.
    std::size_t _shownLineLength;
    // Set while a call empties the put area.
    std::atomic<bool> _emptying;
};

void endLineConsoleQt(bool isStderr);
std::string getLineConsoleQt();
void putConsoleQt(const std::string& text, bool isStderr);
bool takeEndOfInputConsoleQt();

} // namespace qtgui
} // namespace tolvanelib
