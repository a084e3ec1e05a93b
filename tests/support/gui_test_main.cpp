// The main function of GUI test programs: the library's start-up runs the
// tests on the student thread beside the Qt event loop, then ends the loop
// with gtest's result so that it becomes the exit status.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/init.h"

namespace {

std::atomic<bool> testsFinished{false};

// If the event loop ends while tests are still running (say, a test closed
// the last window), the process would exit 0 and count as passed.
void failUnlessTestsFinished() {
    if (!testsFinished.load()) {
        std::fputs("GUI test program ended before its tests finished\n", stderr);
        _exit(1);
    }
}

} // namespace

int studentMain() {
    std::atexit(failUnlessTestsFinished);
    // Tests open and close windows at will; only the tests' end ends the loop.
    GThread::runOnQtGuiThread([] { QApplication::setQuitOnLastWindowClosed(false); });
    // gtest edits its arguments, so it gets a copy of the ones Qt keeps.
    QtGui* gui = QtGui::instance();
    std::vector<char*> args(gui->getArgv(), gui->getArgv() + gui->getArgc());
    args.push_back(nullptr);
    int argc = gui->getArgc();
    ::testing::InitGoogleTest(&argc, args.data());
    int result = RUN_ALL_TESTS();
    testsFinished.store(true);
    // The library's exit ends the process on the GUI thread while this thread waits: a thread
    // still finishing beside the process's own teardown could free what that tears down.
    std::exit(result);
}
