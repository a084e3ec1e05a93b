#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "system/crashreleasedmutex.h"

namespace tolvanelib {

// Everything the console showed, kept whole for saving and output comparison
// however many lines have left the window: its bytes in fixed-size chunks, so
// that it grows by one byte a byte and never copies itself to grow.
class ConsoleTranscript {
public:
    static const std::size_t CHUNK_SIZE;

    void append(std::string_view text);
    // The window was emptied: the text it shows starts at the end so far.
    void startShownText();
    std::string getAllText() const;
    // What the window showed since it was last emptied, the lines that left
    // its top included.
    std::string getShownText() const;

private:
    std::string textFrom(std::size_t offset) const;

    std::vector<std::string> _chunks;
    std::size_t _size = 0;
    std::size_t _shownStart = 0;
    // A leaf lock: nothing else is taken or waited for while it is held.
    mutable tolvanelib::CrashReleasedMutex _lock;
};

} // namespace tolvanelib
