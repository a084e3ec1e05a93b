#include "console/consolestreambuf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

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

} // namespace tolvanelib
