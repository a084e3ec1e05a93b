#include "console/console.h"

#include <ios>

#include "console/consolewindow.h"

namespace {

bool& consoleEnabledFlag() {
    static bool enabled = false;
    return enabled;
}

} // namespace

bool getConsoleEnabled() {
    return consoleEnabledFlag();
}

// No console window is ever made yet, so there is none to return.
GConsoleWindow* getConsoleWindow() {
    return nullptr;
}

void initializeQtGraphicalConsole() {
    static bool initialized = false;
    if (initialized) {
        return;
    }
    initialized = true;
    static std::ios_base::Init iosBaseInit;
}

void setConsoleEnabled(bool enabled) {
    consoleEnabledFlag() = enabled;
}

void shutdownConsole() {
    if (!getConsoleEnabled()) {
        return;
    }
    GConsoleWindow* console = getConsoleWindow();
    if (console && !console->isLocked()) {
        console->shutdown("Shutdown");
    }
}

namespace tolvanelib {
namespace qtgui {

QtConsoleInitializer_private::QtConsoleInitializer_private() {
    setConsoleEnabled(true);
}

} // namespace qtgui
} // namespace tolvanelib
