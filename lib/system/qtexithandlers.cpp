#include "system/qtexithandlers.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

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

// The file of the loaded object that holds an address. _dl_find_object looks it up without a
// lock or a search through symbols; dladdr also finds the nearest symbol, a scan of the whole
// symbol table that a program start paid for each of Qt's hundreds of registrations.
const char* objectFileName(void* address) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
    dl_find_object found{};
    if (_dl_find_object(address, &found) == 0 && found.dlfo_link_map) {
        return found.dlfo_link_map->l_name;
    }
#endif
    Dl_info info;
    return dladdr(address, &info) != 0 ? info.dli_fname : nullptr;
}

// Qt's own libraries (libQt5Core.so.5 and its kin) and its plugins (libq*.so in a plugins folder).
bool isQtLibrary(void* library) {
    const char* path = library ? objectFileName(library) : nullptr;
    if (!path) {
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strncmp(name, "libQt5", 6) == 0 ||
           (std::strncmp(name, "libq", 4) == 0 && std::strstr(path, "/plugins/"));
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
