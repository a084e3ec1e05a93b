#pragma once

#include <string>

#include "graphics/gtypes.h"
#include "graphics/gwindow.h"

class GConsoleWindow;

// The graphical console's functions: each forwards to the single console
// window, making it on first use. The guarded setters do nothing while the
// console's settings are locked.
//
// A program file that includes this header switches the console on during
// static initialisation, before the program's main function runs; the
// library's own files are built with TOLVANE_INTERNAL_INCLUDE and do not.

void clearConsole();
bool getConsoleClearEnabled();
GWindow::CloseOperation getConsoleCloseOperation();
bool getConsoleEcho();
bool getConsoleEnabled();
bool getConsoleEventOnClose();
bool getConsoleExitProgramOnClose();
std::string getConsoleFont();
double getConsoleHeight();
GPoint getConsoleLocation();
bool getConsoleLocationSaved();
bool getConsolePrintExceptions();
bool getConsoleSettingsLocked();
GDimension getConsoleSize();
double getConsoleWidth();
GConsoleWindow* getConsoleWindow();
std::string getConsoleWindowTitle();
void initializeQtGraphicalConsole();
void setConsoleClearEnabled(bool value);
void setConsoleCloseOperation(int op);
void setConsoleEcho(bool echo);
void setConsoleEnabled(bool enabled);
void setConsoleErrorColor(const std::string& color);
void setConsoleEventOnClose(bool eventOnClose);
void setConsoleExitProgramOnClose(bool exitOnClose);
void setConsoleFont(const std::string& font);
void setConsoleLocation(double x, double y);
void setConsoleLocationSaved(bool value);
void setConsoleOutputColor(const std::string& color);
void setConsolePropertiesQt();
void setConsoleSettingsLocked(bool value);
void setConsoleSize(double width, double height);
void setConsoleWindowTitle(const std::string& title);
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
