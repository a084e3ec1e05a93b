#pragma once

#include "private/init.h"

#include <cstdlib>

// The library's start-up for a target that needs Qt widgets: the calling thread becomes the GUI
// thread, so the library's calls to it run at once, and windows stay off any screen. Qt gets an
// argument list of its own, not libFuzzer's flags.
inline void startLibraryOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "fuzz";
    static char* arguments[] = {name, nullptr};
    tolvanelib::initializeLibrary(1, arguments);
}

// Fontconfig keeps the patterns of the fallback fonts Qt asks it for without a pointer
// LeakSanitizer can see; they are made once per font, not per input. Each target is one source
// file, so this is defined once per program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
