#include <dlfcn.h>
#include <functional>

#include "graphics/qtgui.h"
#include "private/init.h"
#include "system/qtexithandlers.h"

// The entry points live apart from the library, which never refers to
// studentMain, so that programs with a main of their own can link it.

int libraryMain(int argc, char** argv) {
    tolvanelib::initializeLibrary(argc, argv);
    QtGui::instance()->startBackgroundEventLoop(std::function<int()>(studentMain), true);
    tolvanelib::shutdownLibrary();
    return 0;
}

int main(int argc, char** argv) {
    return libraryMain(argc, argv);
}

int qMain(int argc, char** argv) {
    return libraryMain(argc, argv);
}

// A library program's call of exit, from any thread, goes through the
// library's exit routine, which ends the process on the GUI thread instead of
// tearing it down under the running event loop.
extern "C" void exit(int status) noexcept {
    std::__tolvanelib__exitLibrary(status);
}

// Every exit handler of the process is registered here, Qt's libraries' and plugins' too, as the
// program's own definition comes first; a forked child leaves Qt's out.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): the C++ ABI's name
extern "C" int __cxa_atexit(void (*handler)(void*), void* argument, void* library) noexcept {
    static const auto cLibraryRegistration =
        reinterpret_cast<tolvanelib::ExitHandlerRegistration>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    return tolvanelib::registerExitHandler(handler, argument, library, cLibraryRegistration);
}
