#pragma once

#include <string>

// The graphical console window, as far as start-up and shutdown use it.
class GConsoleWindow {
public:
    virtual ~GConsoleWindow() = default;

    virtual bool isLocked() const = 0;
    // Gives the standard streams back, stops taking input and appends the
    // reason in brackets to the title.
    virtual void shutdown(const std::string& reason) = 0;
};
