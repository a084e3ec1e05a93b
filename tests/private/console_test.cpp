// Like the library's own files, this one includes the console header without
// switching the console on: it checks a program that has no console.
#define TOLVANE_INTERNAL_INCLUDE
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/consolewindow.h"
#include "private/init.h"

TEST(ConsoleOffTest, NoConsoleWithoutInitializer) {
    EXPECT_FALSE(getConsoleEnabled());
    EXPECT_FALSE(getConsoleSettingsLocked());
    initializeQtGraphicalConsole();
    shutdownConsole();
    tolvanelib::shutdownLibrary();
    EXPECT_FALSE(GConsoleWindow::isInitialized());
}
