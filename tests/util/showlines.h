#pragma once

#include "collections/vector.h"

#include <string>

// Each piece in angle brackets, so empty pieces and blanks show: "[<a><>]".
inline std::string showLines(const Vector<std::string>& lines) {
    std::string result = "[";
    for (const std::string& line : lines) {
        result += "<" + line + ">";
    }
    return result + "]";
}
