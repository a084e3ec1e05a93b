// The arguments the test passes to a child program, as the library's GUI kept them.
#pragma once

#include <string>

#include "graphics/qtgui.h"

// The argument at index, or an empty text where there is none.
inline std::string argument(int index) {
    QtGui* gui = QtGui::instance();
    return gui->getArgc() > index ? gui->getArgv()[index] : "";
}
