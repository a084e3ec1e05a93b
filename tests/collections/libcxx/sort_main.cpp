// Built with clang and libc++ by the build and run by its CTest entry: the standard algorithms
// of the other standard library must accept Vector's iterators too.
#include "collections/vector.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

bool matches(const Vector<std::string>& actual, const std::vector<std::string>& expected) {
    return actual.size() == static_cast<int>(expected.size()) &&
           std::equal(expected.begin(), expected.end(), actual.begin());
}

} // namespace

int main() {
    Vector<std::string> words;
    std::vector<std::string> expected;
    unsigned state = 2024;
    for (int i = 0; i < 300; i++) {
        state = state * 1103515245u + 12345u;
        const std::string word = std::to_string(state % 997);
        words.add(word);
        expected.push_back(word);
    }
    std::sort(expected.begin(), expected.end());

    std::sort(words.begin(), words.end());
    if (!matches(words, expected)) {
        std::puts("std::sort gave the wrong order");
        return 1;
    }
    std::sort(words.begin(), words.end(), std::greater<std::string>());
    std::stable_sort(words.begin(), words.end());
    if (!matches(words, expected)) {
        std::puts("std::stable_sort gave the wrong order");
        return 1;
    }
    std::puts("sorted");
    return 0;
}
