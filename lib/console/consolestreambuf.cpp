#include "console/consolestreambuf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/consolelineeditor.h"
#include "console/consolewindow.h"
#include "graphics/gthread.h"

namespace {

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of text without the bytes of an unfinished UTF-8 character at its end.
std::size_t completeUtf8Length(const std::string& text) {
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

} // namespace

namespace tolvanelib {

ConsoleStreambuf::ConsoleStreambuf() : _blockedReads(0), _inputOffset(0) {
    setg(_getBuffer, _getBuffer, _getBuffer);
    setp(_putBuffer, _putBuffer + BUFFER_SIZE);
}

ConsoleStreambuf::~ConsoleStreambuf() = default;

bool ConsoleStreambuf::isBlocked() {
    return _blockedReads > 0;
}

int ConsoleStreambuf::overflow(int ch, bool isStderr) {
    std::string text;
    for (const char* p = pbase(); p < pptr(); p++) {
        if (*p != '\n') {
            text += *p;
            continue;
        }
        myPutConsole(text, isStderr);
        myEndLineConsole(isStderr);
        text.clear();
    }
    if (!text.empty()) {
        myPutConsole(text, isStderr);
    }
    setp(_putBuffer, _putBuffer + BUFFER_SIZE);
    if (ch == traits_type::eof()) {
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
namespace {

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

ConsoleStreambufQt::ConsoleStreambufQt(bool isStderr)
    : _isStderr(isStderr), _shownLineLength(0), _emptying(false) {}

ConsoleStreambufQt::~ConsoleStreambufQt() = default;

// A flush hands over everything. A full put area hands over the rest of a
// long line only once it is as long as the part already shown, so that the
// window lays the growing line out a logarithmic number of times, and keeps
// back a character whose UTF-8 bytes the next piece completes.
// A flush that comes while the put area is being emptied (cerr's tie flushing
// cout on the GUI thread inside an append, or the exit flushing while the
// program's thread waits in the middle of its own write) leaves the text to
// the call that empties it: walking it twice would show it twice.
int ConsoleStreambufQt::overflow(int ch, bool isStderr) {
    bool alreadyEmptying = _emptying.exchange(true);
    if (alreadyEmptying && ch == traits_type::eof()) {
        return 0;
    }
    ClearOnExit emptied{alreadyEmptying ? nullptr : &_emptying};
    int result = ConsoleStreambuf::overflow(ch, isStderr);
    if (ch == traits_type::eof()) {
        handOverHeldText(_heldText.size());
    } else if (_heldText.size() >= _shownLineLength) {
        handOverHeldText(completeUtf8Length(_heldText));
    }
    return result;
}

void ConsoleStreambufQt::handOverHeldText(std::size_t length) {
    if (length == 0) {
        return;
    }
    std::string piece = _heldText.substr(0, length);
    _heldText.erase(0, length);
    _shownLineLength += length;
    putConsoleQt(piece, _isStderr);
}

void ConsoleStreambufQt::myEndLineConsole(bool /*isStderr*/) {
    _shownLineLength = 0;
    if (_heldText.empty()) {
        endLineConsoleQt(_isStderr);
    } else {
        putConsoleQt(takeHeldText() + "\n", _isStderr);
    }
}

std::string ConsoleStreambufQt::myGetLineConsole() {
    return getLineConsoleQt();
}

void ConsoleStreambufQt::myPutConsole(const std::string& text, bool /*isStderr*/) {
    _heldText += text;
}

std::string ConsoleStreambufQt::takeHeldText() {
    std::string text;
    text.swap(_heldText);
    return text;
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
