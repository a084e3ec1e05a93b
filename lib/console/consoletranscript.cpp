/*
 * Keeps text appended from several threads in chunks that are each filled completely before the
 * next begins, so a byte offset leads to its chunk by plain division, and both getters rebuild one
 * string from such an offset under the lock that append takes.
 */
#include "console/consoletranscript.h"

#include <algorithm>

namespace tolvanelib {

const std::size_t ConsoleTranscript::CHUNK_SIZE = std::size_t{64} * 1024;

void ConsoleTranscript::append(std::string_view text) {
    std::lock_guard<tolvanelib::CrashReleasedMutex> locker(_lock);
    _size += text.size();
    while (!text.empty()) {
        if (_chunks.empty() || _chunks.back().size() == CHUNK_SIZE) {
            _chunks.emplace_back();
            _chunks.back().reserve(CHUNK_SIZE);
        }
        std::string& last = _chunks.back();
        std::size_t taken = std::min(text.size(), CHUNK_SIZE - last.size());
        last.append(text.substr(0, taken));
        text.remove_prefix(taken);
    }
}

void ConsoleTranscript::startShownText() {
    std::lock_guard<tolvanelib::CrashReleasedMutex> locker(_lock);
    _shownStart = _size;
}

std::string ConsoleTranscript::getAllText() const {
    std::lock_guard<tolvanelib::CrashReleasedMutex> locker(_lock);
    return textFrom(0);
}

std::string ConsoleTranscript::getShownText() const {
    std::lock_guard<tolvanelib::CrashReleasedMutex> locker(_lock);
    return textFrom(_shownStart);
}

std::string ConsoleTranscript::textFrom(std::size_t offset) const {
    std::string text;
    text.reserve(_size - offset);
    // Every chunk but the last is full: with 65536-byte chunks, offset 70000 starts in chunk 1 at
    // byte 4464. An offset equal to the size gives an empty string.
    std::size_t chunk = offset / CHUNK_SIZE;
    std::size_t skip = offset % CHUNK_SIZE;
    for (; chunk < _chunks.size(); chunk++) {
        text.append(_chunks[chunk], skip);
        skip = 0;
    }
    return text;
}

} // namespace tolvanelib
