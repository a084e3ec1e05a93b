/*
 * Swaps the buffers of the three standard streams for string buffers on construction and puts the
 * old ones back on destruction, so captures that overlap must end in the reverse order of their
 * start.
 */
#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Feeds std::cin from a text and collects std::cout and std::cerr while alive.
class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input)
        : _in(input), _oldIn(std::cin.rdbuf(_in.rdbuf())), _oldOut(std::cout.rdbuf(_out.rdbuf())),
          _oldErr(std::cerr.rdbuf(_err.rdbuf())) {
        std::cin.clear();
    }

    ~ConsoleCapture() {
        std::cin.rdbuf(_oldIn);
        std::cout.rdbuf(_oldOut);
        std::cerr.rdbuf(_oldErr);
        std::cin.clear();
    }

    std::string out() const { return _out.str(); }
    std::string err() const { return _err.str(); }

private:
    // The string streams stay declared before the saved pointers: members are initialised in
    // declaration order, and the pointers' initialisers already use these buffers.
    std::istringstream _in;
    std::ostringstream _out;
    std::ostringstream _err;
    std::streambuf* _oldIn;
    std::streambuf* _oldOut;
    std::streambuf* _oldErr;
};
