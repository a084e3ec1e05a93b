#pragma once

class GConsoleWindow;

// Start-up, shutdown and the console-enabled flag of the graphical console.
// A program file that includes this header switches the console on during
// static initialisation, before the program's main function runs; the
// library's own files are built with TOLVANE_INTERNAL_INCLUDE and do not.

bool getConsoleEnabled();
GConsoleWindow* getConsoleWindow();
void initializeQtGraphicalConsole();
void setConsoleEnabled(bool enabled);
void shutdownConsole();

namespace tolvanelib {
namespace qtgui {

class QtConsoleInitializer_private {
public:
    QtConsoleInitializer_private();
};

#ifndef TOLVANE_INTERNAL_INCLUDE
static QtConsoleInitializer_private __qt_console_init;
#endif

} // namespace qtgui
} // namespace tolvanelib
