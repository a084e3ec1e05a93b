/*
 * Brings the library up once, shuts it down, and decides what a program's exit call does.
 * initializeLibrary prepares Qt first, then what rests on it: the crash channel and the console's
 * window. The console is reached through hooks that stay null in a program without it, so each is
 * tested before its call.
 */
#include "private/init.h"

#include <atomic>
#include <string>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "io/filelib.h"
#include "private/hooks.h"
#include "system/crashchannel.h"
#include "system/error.h"
#include "system/exceptions.h"
#include "system/spareheap.h"

namespace {

const std::string BUNDLE_MARKER = ".app/Contents/";

// Built on first use, so that another file's static object can already set it; atomic, as exit may
// be called from any thread.
std::atomic<bool>& exitSwitch() {
    static std::atomic<bool> enabled(true);
    return enabled;
}

} // namespace

void initResourcesOutsideNamespace() {
    Q_INIT_RESOURCE(resources);
}

namespace tolvanelib {

bool exitEnabled() {
    return exitSwitch();
}

void initializeLibrary(int argc, char** argv) {
    static bool initialized = false;
    if (initialized) {
        return;
    }
    // Set before the work, so that a nested call returns at once.
    initialized = true;
    GThread::setGuiThread();
    guardAllocatorOnThisThread();
    // parseArgsQt ignores argc and reads argv[0], so an empty argument list must not reach it.
    if (argc > 0) {
        parseArgsQt(argc, argv);
    }
    QtGui::instance()->setArgs(argc, argv);
    QtGui::instance()->initializeQt();
    openCrashChannel();
    initResourcesOutsideNamespace();
    if (auto initializeConsole = getConsoleHooks().initialize) {
        initializeConsole();
    }
}

void initializeStudentThread() {
    exceptions::setTopLevelExceptionHandlerEnabled(true);
}

void parseArgsQt(int /*argc*/, char** argv) {
    exceptions::setProgramName(argv[0]);
    std::string programPath = argv[0] ? argv[0] : "";
    size_t marker = programPath.find(BUNDLE_MARKER);
    if (marker == std::string::npos) {
        return;
    }
    // In /a/Demo.app/Contents/MacOS/Demo the marker is at 7 and the walk back stops at the slash
    // at 2, which leaves /a.
    size_t slash = marker;
    while (slash > 0 && programPath[slash] != '/') {
        slash--;
    }
    // A bundle in the root folder, or a relative path with no slash before the marker, ends here
    // and changes nothing.
    if (slash == 0) {
        return;
    }
    // The bundle's folder becomes the working directory; when that fails, the
    // working directory simply stays.
    try {
        setCurrentDirectory(programPath.substr(0, slash));
    } catch (const ErrorException&) {
    }
}

void setExitEnabled(bool enabled) {
    exitSwitch() = enabled;
}

void shutdownLibrary() {
    if (auto shutdownConsole = getConsoleHooks().shutdown) {
        shutdownConsole();
    }
}

void studentThreadHasExited(const std::string& reason) {
    GThread* current = GThread::getCurrentThread();
    current->yield();
    current->sleep(1);
    if (auto tellConsole = getConsoleHooks().studentThreadHasExited) {
        tellConsole(reason);
    }
}

} // namespace tolvanelib

namespace std {

void __tolvanelib__exitLibrary(int status) {
    if (tolvanelib::exitEnabled()) {
        QtGui::exitProcess(status);
    }
    error("Program tried to call exit(" + std::to_string(status) +
          ") to quit. \n"
          "*** This function has been disabled; main should end through \n"
          "*** normal program control flow.\n");
}

} // namespace std
