#include "private/displaycheck.h"

#include <QtGui/qtgui-config.h>
#include <cstdlib>
#include <dlfcn.h>

namespace {

const std::string X_PLATFORM = "xcb";

using Connect = void* (*)(const char*, int*);
using HasError = int (*)(void*);
using Disconnect = void (*)(void*);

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

std::string messageForDisplay(const char* display) {
    std::string where = display && *display ? "the display \"" + std::string(display) +
                                                  "\" (DISPLAY) cannot be opened"
                                            : "DISPLAY is not set";
    return "No display was found: " + where +
           ".\n"
           "This program opens windows. Set DISPLAY, run it from a desktop, or start it with "
           "xvfb-run -a.\n";
}

} // namespace

namespace tolvanelib {

// Connects to the display named by DISPLAY through the X library that Qt's X platform loads
// too. When that library cannot be loaded, Qt has the last word.
DisplayCheck::DisplayCheck(int argc, char** argv) {
    if (chosenPlatform(argc, argv) != X_PLATFORM) {
        return;
    }
    _xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!_xcb) {
        return;
    }
    auto connect = reinterpret_cast<Connect>(dlsym(_xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(_xcb, "xcb_connection_has_error"));
    if (!connect || !hasError || !dlsym(_xcb, "xcb_disconnect")) {
        return;
    }
    _connection = connect(nullptr, nullptr);
    if (hasError(_connection) != 0) {
        _message = messageForDisplay(std::getenv("DISPLAY"));
    }
}

DisplayCheck::~DisplayCheck() {
    if (_connection) {
        reinterpret_cast<Disconnect>(dlsym(_xcb, "xcb_disconnect"))(_connection);
    }
    if (_xcb) {
        dlclose(_xcb);
    }
}

const std::string& DisplayCheck::missingDisplayMessage() const {
    return _message;
}

} // namespace tolvanelib
