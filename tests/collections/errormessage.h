#pragma once

#include "system/error.h"

#include <string>

// The message that an action raised, or "<passed>" when it raised nothing.
template <typename Action>
std::string messageOf(Action action) {
    try {
        action();
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
    return "<passed>";
}

inline const std::string PASSED = "<passed>";
inline const std::string MODIFIED =
    "A collection was modified during iteration, which invalidates "
    "operation.\nDo not modify a collection within a for-each loop!";
