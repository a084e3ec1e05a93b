#include "private/displaycheck.h"

#include <QtGui/qtgui-config.h>
#include <cstdlib>
#include <dlfcn.h>

namespace {

const std::string X_PLATFORM = "xcb";

// The platform Qt starts on: its -platform argument, else QT_QPA_PLATFORM, else its default.
// Empty when a -display argument is given, which Qt's X platform reads itself.
std::string chosenPlatform(int argc, char** argv) {
    const char* environment = std::getenv("QT_QPA_PLATFORM");
    std::string platform = environment && *environment ? environment : QT_QPA_DEFAULT_PLATFORM_NAME;
    for (int i = 1; i < argc && argv[i]; i++) {
        std::string argument = argv[i];
        if (argument.rfind("--", 0) == 0) {
            argument.erase(0, 1);
        }
        if (argument == "-display") {
            return "";
        }
        if (argument == "-platform" && i + 1 < argc && argv[i + 1]) {
            platform = argv[++i];
        }
    }
    return platform;
}

// Opens and closes a connection to the X display named by DISPLAY, through the X library that
// Qt's X platform loads too. True when it cannot tell, so that Qt has the last word.
bool displayOpens() {
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb) {
        return true;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool opens = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        opens = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return opens;
}

} // namespace

namespace tolvanelib {

std::string missingDisplayMessage(int argc, char** argv) {
    if (chosenPlatform(argc, argv) != X_PLATFORM || displayOpens()) {
        return "";
    }
    const char* display = std::getenv("DISPLAY");
    std::string where = display && *display ? "the display \"" + std::string(display) +
                                                  "\" (DISPLAY) cannot be opened"
                                            : "DISPLAY is not set";
    return "No display was found: " + where +
           ".\n"
           "This program opens windows. Set DISPLAY, run it from a desktop, or start it with "
           "xvfb-run -a.\n";
}

} // namespace tolvanelib
