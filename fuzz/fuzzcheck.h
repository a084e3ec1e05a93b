#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run when a property fails, so that libFuzzer keeps the input that broke it.
inline void fuzzCheck(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
