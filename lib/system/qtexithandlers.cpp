#include "system/qtexithandlers.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>

#include "graphics/qtgui.h"

namespace tolvanelib {

namespace {

struct QtExitHandler {
    ExitHandler handler;
    void* argument;
};

// Several times what Qt registers in a console program (about 130); one registered beyond them
// runs in a forked child too.
const int MOST_QT_EXIT_HANDLERS = 1024;

// Zero-initialised, and so ready before any constructor runs.
QtExitHandler qtExitHandlers[MOST_QT_EXIT_HANDLERS];
std::atomic<int> qtExitHandlerCount{0};

// Qt's own libraries (libQt5Core.so.5 and its kin) and its plugins (libq*.so in a plugins folder).
bool isQtLibrary(void* library) {
    Dl_info info;
    if (!library || dladdr(library, &info) == 0 || !info.dli_fname) {
        return false;
    }
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* name = slash ? slash + 1 : info.dli_fname;
    return std::strncmp(name, "libQt5", 6) == 0 ||
           (std::strncmp(name, "libq", 4) == 0 && std::strstr(info.dli_fname, "/plugins/"));
}

void runUnlessForkedChild(void* entry) {
    if (QtGui::isForkedChild()) {
        return;
    }
    const auto* qtHandler = static_cast<const QtExitHandler*>(entry);
    qtHandler->handler(qtHandler->argument);
}

} // namespace

int registerExitHandler(ExitHandler handler, void* argument, void* library,
                        ExitHandlerRegistration registration) {
    if (isQtLibrary(library)) {
        const int slot = qtExitHandlerCount.fetch_add(1);
        if (slot < MOST_QT_EXIT_HANDLERS) {
            qtExitHandlers[slot] = {handler, argument};
            return registration(runUnlessForkedChild, &qtExitHandlers[slot], library);
        }
    }
    return registration(handler, argument, library);
}

} // namespace tolvanelib
