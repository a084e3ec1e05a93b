// Ends through the library's exit routine without a Qt application; with
// the argument "disabled" the exit switch is off first.
#include <iostream>
#include <string>

#include "graphics/qtgui.h"
#include "private/init.h"
#include "system/error.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "disabled") {
        tolvanelib::setExitEnabled(false);
    }
    try {
        QtGui::instance()->exitGraphics(7);
    } catch (const ErrorException& ex) {
        std::cout << ex.what();
    }
    return 11;
}
