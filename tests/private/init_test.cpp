/*
 * Checks what library start-up leaves behind in a process where it has already run: the working
 * directory, the application and GUI thread, the compiled-in images, the exit switch and the
 * version texts. The tests share this process-wide state, so the working directory and the exit
 * switch are put back after use.
 */
#include "private/init.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <unistd.h>

#include "collections/errormessage.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/version.h"
#include "system/exceptions.h"

namespace {

std::string workingDirectory() {
    char buffer[4096] = {};
    // getcwd gives null when the path and its terminating zero do not fit the buffer, or the
    // directory is gone; the result is then empty.
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Runs the program-path step of start-up and gives the working directory it
// leaves, then puts the working directory back.
std::string workingDirectoryAfterStart(const std::string& programPath) {
    std::string before = workingDirectory();
    // argv holds pointers to non-const characters, so the call gets a copy of the path that lives
    // until this function returns.
    std::string path = programPath;
    char* argv[] = {&path[0], nullptr};
    tolvanelib::parseArgsQt(1, argv);
    std::string after = workingDirectory();
    // An ASSERT cannot stand here, as it returns without a value and this function gives a string.
    EXPECT_EQ(chdir(before.c_str()), 0);
    return after;
}

} // namespace

TEST(StartUpTest, BundleFolderBecomesWorkingDirectory) {
    QTemporaryDir applications;
    ASSERT_TRUE(applications.isValid());
    // getcwd reports a path with its symbolic links resolved, so the expected folder must be
    // resolved too, or equal directories would compare as different.
    std::string folder = QDir(applications.path()).canonicalPath().toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/Game.app/Contents/MacOS")));
    std::string here = workingDirectory();

    struct Case {
        std::string programPath;
        std::string expected;
    };
    // Only the first path has a bundle in a folder that can be entered. The others leave the
    // directory alone: no bundle in the path, nothing before "/Game.app", no folder named at all,
    // and a folder that does not exist.
    const Case cases[] = {
        {folder + "/Game.app/Contents/MacOS/Game", folder},
        {folder + "/bin/Game", here},
        {"/Game.app/Contents/MacOS/Game", here},
        {"Game.app/Contents/MacOS/Game", here},
        {folder + "/missing/Game.app/Contents/MacOS/Game", here},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workingDirectoryAfterStart(c.programPath), c.expected) << c.programPath;
        // The program name is the whole path in every case, whether or not the directory changed.
        EXPECT_EQ(exceptions::getProgramName(), c.programPath);
    }
}

TEST(StartUpTest, StateAfterStartUp) {
    QtGui* gui = QtGui::instance();
    ASSERT_NE(gui->getApplication(), nullptr);
    EXPECT_EQ(gui->getApplicationDisplayName(), "private_test");
    EXPECT_EQ(GThread::getQtGuiThread()->name(), "Qt GUI Thread");
    EXPECT_TRUE(GThread::iAmRunningOnTheStudentThread());
    EXPECT_TRUE(exceptions::getTopLevelExceptionHandlerEnabled());
    EXPECT_GE(gui->getArgc(), 1);
}

TEST(StartUpTest, SecondStartChangesNothing) {
    QtGui* gui = QtGui::instance();
    QApplication* app = gui->getApplication();
    GThread* guiThread = GThread::getQtGuiThread();
    int argc = gui->getArgc();
    char** argv = gui->getArgv();
    char name[] = "/elsewhere/Other.app/Contents/MacOS/Other";
    char* otherArgv[] = {name, nullptr};
    // The application, thread and argv are compared as pointers, so a replacement shows even if it
    // looks the same.
    tolvanelib::initializeLibrary(1, otherArgv);
    EXPECT_EQ(gui->getApplication(), app);
    EXPECT_EQ(GThread::getQtGuiThread(), guiThread);
    EXPECT_EQ(gui->getArgc(), argc);
    EXPECT_EQ(gui->getArgv(), argv);
    gui->initializeQt();
    EXPECT_EQ(gui->getApplication(), app);
}

TEST(StartUpTest, EventLoopBelongsToGuiThread) {
    // The test body runs on the student thread, so both calls must raise before they enter a loop.
    EXPECT_EQ(messageOf([] { QtGui::instance()->startEventLoop(false); }),
              "QtGui::startEventLoop: Qt GUI system must be initialized from the application's "
              "main thread.");
    EXPECT_EQ(
        messageOf([] { QtGui::instance()->startBackgroundEventLoop([] { return 0; }, false); }),
        "QtGui::startBackgroundEventLoop: Qt GUI system must be initialized from the "
        "application's main thread.");
}

TEST(StartUpTest, CompiledInResources) {
    const char* names[] = {
        "about",   "background_color",  "clear_console", "compare_output", "copy", "cut",
        "font",    "load_input_script", "paste",         "print",          "quit", "save",
        "save_as", "select_all",        "text_color",    "tolvane"};
    for (const char* name : names) {
        // ":/" looks the name up among the resources built into the program; a missing or
        // undecodable one gives a null image.
        QImage image(QString(":/") + name);
        EXPECT_FALSE(image.isNull()) << name;
    }
}

TEST(ExitTest, DisabledExitRaisesError) {
    EXPECT_TRUE(tolvanelib::exitEnabled());
    tolvanelib::setExitEnabled(false);
    EXPECT_EQ(messageOf([] { std::__tolvanelib__exitLibrary(42); }),
              "Program tried to call exit(42) to quit. \n"
              "*** This function has been disabled; main should end through \n"
              "*** normal program control flow.\n");
    // A failed EXPECT above still reaches this line, so later code does not inherit the disabled
    // switch.
    tolvanelib::setExitEnabled(true);
    EXPECT_TRUE(tolvanelib::exitEnabled());
}

TEST(VersionTest, TextsNameTheLibrary) {
    EXPECT_EQ(version::getLibraryVersion(), "2020.1");
    std::string location = installed_location();
    // Stops the test for a shorter text: with 5 characters, size() - 7 would wrap round to a huge
    // position and substr would throw.
    ASSERT_GE(location.size(), 7u);
    EXPECT_EQ(location.substr(location.size() - 7), "/mirtal");
    std::string about = version::getLibraryInfoPanelMessage();
    std::string start = "<html><p>Tolvane C++ Library version 2020.1<br><br><small>Build on ";
    EXPECT_EQ(about.substr(0, start.size()), start);
    EXPECT_NE(about.find(" by "), std::string::npos);
    EXPECT_NE(about.find("<br>Installed into " + location + "<br><br>"), std::string::npos);
}
