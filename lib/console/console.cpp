/*
 * Gives programs plain functions over the one console window and connects that window to the lower
 * layers of the library. Most calls go straight to the window, and the guarded setters ask for the
 * settings lock first. A file-level object registers the hooks during static initialisation, so
 * start-up, shutdown and crash code can call back into the functions here. The console has to be
 * enabled before initializeQtGraphicalConsole runs, since that sets the window up on its first
 * call only.
 */
#include "console/console.h"

#include <ios>

#include "console/consolewindow.h"
#include "private/hooks.h"
#include "system/exceptions.h"
#include "util/gmath.h"

namespace {

// Makes the window if there is none yet, so code that must not open one has to test
// getConsoleEnabled or isInitialized before calling this.
GConsoleWindow* console() {
    return GConsoleWindow::instance();
}

void tellConsoleStudentThreadHasExited(const std::string& reason) {
    // Tested first because getConsoleWindow would otherwise open a window in a program that runs
    // without a console.
    if (!getConsoleEnabled()) {
        return;
    }
    if (GConsoleWindow* window = getConsoleWindow()) {
        window->shutdown(reason);
    }
}

void showCrashReportInConsole(const std::string& report) {
    if (!getConsoleEnabled()) {
        return;
    }
    if (GConsoleWindow* window = getConsoleWindow()) {
        window->showCrashReport(report);
    }
}

void flushCrashedThreadOutput(int crashedThread) {
    // Being enabled is not enough here: the window must already exist, or getConsoleWindow would
    // make one in the middle of a crash.
    if (getConsoleEnabled() && GConsoleWindow::isInitialized()) {
        getConsoleWindow()->flushCrashedThreadOutput(crashedThread);
    }
}

// In a crash handler: the window is never made here.
void writeUnfinishedOutputAtCrash() {
    if (getConsoleEnabled() && GConsoleWindow::isInitialized()) {
        getConsoleWindow()->writeUnfinishedOutputAtCrash();
    }
}

// A program without a console window gets the console's default font, not a console.
std::string comparisonFont() {
    return GConsoleWindow::isInitialized() ? getConsoleFont() : GConsoleWindow::getDefaultFont();
}

// Start-up, shutdown, the end of the student thread, the output comparison window and the crash
// channel sit below the console and reach it through these hooks.
struct ConsoleHookInstaller {
    ConsoleHookInstaller() {
        // The hooks are matched by position. Several share a signature, such as the first two, so
        // swapping them would still compile and call the wrong one.
        tolvanelib::setConsoleHooks({initializeQtGraphicalConsole, shutdownConsole,
                                     tellConsoleStudentThreadHasExited, comparisonFont,
                                     showCrashReportInConsole, flushCrashedThreadOutput,
                                     writeUnfinishedOutputAtCrash});
    }
} consoleHookInstaller;

} // namespace

void clearConsole() {
    console()->clearConsole();
}

bool getConsoleClearEnabled() {
    return console()->isClearEnabled();
}

GWindow::CloseOperation getConsoleCloseOperation() {
    return console()->getCloseOperation();
}

bool getConsoleEcho() {
    return console()->isEcho();
}

bool getConsoleEnabled() {
    return GConsoleWindow::consoleEnabled();
}

bool getConsoleEventOnClose() {
    return true;
}

bool getConsoleExitProgramOnClose() {
    return console()->getCloseOperation() == GWindow::CLOSE_EXIT;
}

std::string getConsoleFont() {
    return console()->getFont();
}

double getConsoleHeight() {
    return console()->getHeight();
}

GPoint getConsoleLocation() {
    return console()->getLocation();
}

bool getConsoleLocationSaved() {
    return console()->isLocationSaved();
}

bool getConsolePrintExceptions() {
    // Comes from the top-level exception handler, not from the window, so asking does not make
    // one.
    return exceptions::getTopLevelExceptionHandlerEnabled();
}

bool getConsoleSettingsLocked() {
    // The isInitialized test keeps this query from making a window. Before there is one the
    // settings count as unlocked, so a guarded setter goes ahead and makes it.
    return GConsoleWindow::isInitialized() && console()->isLocked();
}

GDimension getConsoleSize() {
    return console()->getSize();
}

double getConsoleWidth() {
    return console()->getWidth();
}

GConsoleWindow* getConsoleWindow() {
    return console();
}

std::string getConsoleWindowTitle() {
    return console()->getTitle();
}

void initializeQtGraphicalConsole() {
    static bool _initialized = false;
    if (_initialized) {
        return;
    }
    // Set before the window is made, so a nested call returns at once. It is also set when the
    // console is disabled, so enabling it later and calling again does nothing here.
    _initialized = true;
    // Makes sure the standard stream objects exist before the console takes them over.
    static std::ios_base::Init iosBaseInit;
    if (GConsoleWindow::consoleEnabled()) {
        GConsoleWindow::instance();
        setConsolePropertiesQt();
    }
}

void setConsoleClearEnabled(bool value) {
    if (!getConsoleSettingsLocked()) {
        console()->setClearEnabled(value);
    }
}

void setConsoleCloseOperation(int op) {
    if (!getConsoleSettingsLocked()) {
        // The cast checks nothing, so op has to be one of the GWindow::CloseOperation values.
        console()->setCloseOperation(static_cast<GWindow::CloseOperation>(op));
    }
}

void setConsoleEcho(bool echo) {
    if (!getConsoleSettingsLocked()) {
        console()->setEcho(echo);
    }
}

void setConsoleEnabled(bool enabled) {
    GConsoleWindow::setConsoleEnabled(enabled);
}

void setConsoleErrorColor(const std::string& color) {
    if (!getConsoleSettingsLocked()) {
        console()->setErrorColor(color);
    }
}

// The argument is ignored; getConsoleEventOnClose answers true whatever is passed.
void setConsoleEventOnClose(bool /*eventOnClose*/) {}

void setConsoleExitProgramOnClose(bool exitOnClose) {
    if (!getConsoleSettingsLocked()) {
        console()->setExitOnClose(exitOnClose);
    }
}

void setConsoleFont(const std::string& font) {
    if (!getConsoleSettingsLocked()) {
        console()->setFont(font);
    }
}

void setConsoleLocation(double x, double y) {
    if (getConsoleSettingsLocked()) {
        return;
    }
    // Only the pair (-1, -1) asks for centring; (-1, 40) is taken as an ordinary position.
    if (floatingPointEqual(x, -1) && floatingPointEqual(y, -1)) {
        console()->center();
    } else {
        console()->setLocation(x, y);
    }
}

void setConsoleLocationSaved(bool value) {
    console()->setLocationSaved(value);
}

void setConsoleOutputColor(const std::string& color) {
    console()->setOutputColor(color);
}

// The size is set before the centring request, so the window is centred at 900 by 500. Each setter
// used here checks the lock, so a locked console keeps its settings.
void setConsolePropertiesQt() {
    setConsoleSize(900, 500);
    setConsoleLocation(-1, -1);
    setConsoleEcho(true);
    setConsoleExitProgramOnClose(true);
}

void setConsoleSettingsLocked(bool value) {
    // Not guarded by the lock, as otherwise a locked console could not be unlocked again.
    console()->setLocked(value);
}

void setConsoleSize(double width, double height) {
    if (!getConsoleSettingsLocked()) {
        console()->setConsoleSize(width, height);
    }
}

void setConsoleWindowTitle(const std::string& title) {
    if (!getConsoleSettingsLocked()) {
        console()->setTitle(title);
    }
}

void shutdownConsole() {
    // A locked console is left open. The enabled test comes first because console() would make a
    // window.
    if (getConsoleEnabled() && !console()->isLocked()) {
        console()->shutdown("Shutdown");
    }
}

namespace tolvanelib {
namespace qtgui {

QtConsoleInitializer_private::QtConsoleInitializer_private() {
    // Runs once for each program file that includes the header, as each has its own static object.
    setConsoleEnabled(true);
}

} // namespace qtgui
} // namespace tolvanelib
