#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

// A table's cases: every row run by the program without the console, then by the one with it.
// Case is an aggregate of the row and the console's flag, in that order.
template <typename Case, typename Row, std::size_t N>
std::vector<Case> withAndWithoutConsole(const Row (&rows)[N]) {
    std::vector<Case> cases;
    for (bool console : {false, true}) {
        for (const Row& row : rows) {
            cases.push_back({row, console});
        }
    }
    return cases;
}
