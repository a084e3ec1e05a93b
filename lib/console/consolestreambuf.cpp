#include "console/consolestreambuf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/consolelineeditor.h"
#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "system/signalstack.h"

namespace {

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of text without the bytes of an unfinished UTF-8 character at its end.
std::size_t completeUtf8Length(std::string_view text) {
    std::size_t size = text.size();
    std::size_t trailing = 0;
    while (trailing < 3 && trailing < size && isUtf8Continuation(text[size - 1 - trailing])) {
        trailing++;
    }
    if (trailing == size) {
        return size;
    }
    std::size_t lead = size - 1 - trailing;
    auto first = static_cast<unsigned char>(text[lead]);
    std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return trailing + 1 < needed ? lead : size;
}

// Clears a flag when the scope that set it ends, however it ends.
struct ClearOnExit {
    std::atomic<bool>* flag;
    ~ClearOnExit() {
        if (flag) {
            *flag = false;
        }
    }
};

} // namespace

namespace tolvanelib {

ConsoleStreambuf::ConsoleStreambuf()
    : _blockedReads(0), _inputOffset(0), _sink(nullptr), _shownLineLength(0), _emptying(false) {
    setg(_getBuffer, _getBuffer, _getBuffer);
    setp(_putBuffer, _putBuffer + BUFFER_SIZE);
}

ConsoleStreambuf::ConsoleStreambuf(ConsoleSink& sink) : ConsoleStreambuf() {
    _sink = &sink;
}

ConsoleStreambuf::~ConsoleStreambuf() = default;

bool ConsoleStreambuf::isBlocked() {
    return _blockedReads > 0;
}

// A flush that comes while the put area is being emptied (cerr's tie flushing
// cout on the GUI thread inside an append, or the exit flushing while the
// program's thread waits in the middle of its own write) leaves the text to
// the call that empties it: walking it twice would show it twice.
int ConsoleStreambuf::overflow(int ch, bool isStderr) {
    // A thread about to run out of stack stops here, before the buffer's state changes.
    ensureStackHeadroom();
    bool flushing = ch == traits_type::eof();
    bool alreadyEmptying = _emptying.exchange(true);
    if (alreadyEmptying && flushing) {
        return 0;
    }
    ClearOnExit emptied{alreadyEmptying ? nullptr : &_emptying};
    std::string_view text(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    if (_sink) {
        writeLines(text, flushing);
    } else {
        putPiecesAndLineEnds(text, isStderr);
    }
    setp(_putBuffer, _putBuffer + BUFFER_SIZE);
    if (flushing) {
        return 0;
    }
    *pptr() = static_cast<char>(ch);
    pbump(1);
    return 1;
}

ConsoleStreambuf::int_type ConsoleStreambuf::overflow(int_type ch) {
    return overflow(ch, false);
}

int ConsoleStreambuf::sync() {
    return overflow(traits_type::eof());
}

int ConsoleStreambuf::sync(bool isStderr) {
    return overflow(traits_type::eof(), isStderr);
}

void ConsoleStreambuf::myEndLineConsole(bool /*isStderr*/) {}

void ConsoleStreambuf::myPutConsole(const std::string& /*text*/, bool /*isStderr*/) {}

// Each line's text, even an empty one, then its end; a rest without a newline at once.
void ConsoleStreambuf::putPiecesAndLineEnds(std::string_view text, bool isStderr) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        myPutConsole(std::string(text.substr(0, end)), isStderr);
        myEndLineConsole(isStderr);
        text.remove_prefix(end + 1);
    }
    if (!text.empty()) {
        myPutConsole(std::string(text), isStderr);
    }
}

// Each whole line goes to the sink in one call, straight from the put area
// unless the start of the line was held back.
void ConsoleStreambuf::writeLines(std::string_view text, bool flushing) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        std::string_view line = text.substr(0, end + 1);
        if (_heldText.empty()) {
            _sink->writeConsole(line);
        } else {
            _heldText.append(line);
            _sink->writeConsole(_heldText);
            _heldText.clear();
        }
        _shownLineLength = 0;
        text.remove_prefix(end + 1);
    }
    writeRestOfLine(text, flushing);
}

// A flush writes everything. A full put area writes the rest of a long line
// only once it is as long as the part already shown, so that the console lays
// the growing line out a logarithmic number of times, and keeps back a
// character whose UTF-8 bytes the next piece completes.
void ConsoleStreambuf::writeRestOfLine(std::string_view rest, bool flushing) {
    if (!flushing && _heldText.size() + rest.size() < _shownLineLength) {
        _heldText.append(rest);
        return;
    }
    if (_heldText.empty()) {
        std::size_t length = flushing ? rest.size() : completeUtf8Length(rest);
        writePiece(rest.substr(0, length));
        _heldText.assign(rest.substr(length));
        return;
    }
    _heldText.append(rest);
    std::size_t length = flushing ? _heldText.size() : completeUtf8Length(_heldText);
    writePiece(std::string_view(_heldText).substr(0, length));
    _heldText.erase(0, length);
}

void ConsoleStreambuf::writePiece(std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    _sink->writeConsole(piece);
    _shownLineLength += piece.size();
}

ConsoleStreambuf::int_type ConsoleStreambuf::underflow() {
    if (_inputOffset < _inputLine.size()) {
        return refillGetArea();
    }
    _blockedReads++;
    std::string line = myGetLineConsole();
    _blockedReads--;
    bool endOfInput = myTakeEndOfInputConsole();
    endOfInput = std::cin.eof() || endOfInput;
    std::fflush(stdout);
    if (endOfInput) {
        return traits_type::eof();
    }
    _inputLine = line + '\n';
    _inputOffset = 0;
    return refillGetArea();
}

ConsoleStreambuf::int_type ConsoleStreambuf::refillGetArea() {
    std::size_t count = std::min<std::size_t>(BUFFER_SIZE, _inputLine.size() - _inputOffset);
    std::memcpy(_getBuffer, _inputLine.data() + _inputOffset, count);
    _inputOffset += count;
    if (_inputOffset == _inputLine.size()) {
        _inputLine.clear();
        _inputOffset = 0;
    }
    setg(_getBuffer, _getBuffer, _getBuffer + count);
    return traits_type::to_int_type(_getBuffer[0]);
}

namespace qtgui {

ConsoleStreambufQt::ConsoleStreambufQt(ConsoleSink& sink) : ConsoleStreambuf(sink) {}

ConsoleStreambufQt::~ConsoleStreambufQt() = default;

std::string ConsoleStreambufQt::myGetLineConsole() {
    return getLineConsoleQt();
}

bool ConsoleStreambufQt::myTakeEndOfInputConsole() {
    return takeEndOfInputConsoleQt();
}

void endLineConsoleQt(bool isStderr) {
    GConsoleWindow::instance()->println(isStderr);
}

// A read that the console's shutdown ended is where the program's thread
// gives the standard streams back. It first lets the GUI thread finish the
// event that shut the console down: closing may end the process, writing to
// the streams on its way out, and must not meet a hand-back halfway.
std::string getLineConsoleQt() {
    GConsoleWindow* console = GConsoleWindow::instance();
    std::string line = console->readLine();
    if (console->_shutdown && console->mayRestoreStreamsHere()) {
        GThread::runOnQtGuiThread([] {});
        console->restoreStreams();
    }
    return line;
}

void putConsoleQt(const std::string& text, bool isStderr) {
    GConsoleWindow::instance()->print(text, isStderr);
}

bool takeEndOfInputConsoleQt() {
    return GConsoleWindow::instance()->_lineEditor->takeEndOfInput();
}

} // namespace qtgui
} // namespace tolvanelib
