#pragma once

#include <string_view>

namespace tolvanelib {

// Where a console stream buffer's output goes: one sink for each stream, so
// that the sink knows which stream it shows.
class ConsoleSink {
public:
    // Shows one whole line with its newline, or the start of a line that a
    // flush or a long run without a newline hands over early. Returns when
    // the text is shown.
    virtual void writeConsole(std::string_view text) = 0;

    virtual ~ConsoleSink() = default;
};

} // namespace tolvanelib
