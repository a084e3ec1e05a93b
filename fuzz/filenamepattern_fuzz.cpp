#include "fuzzcheck.h"
#include "io/filelib.h"
#include "system/error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace {

const std::string MISSING_BRACKET = "matchFilenamePattern: missing ]";

// The set at pattern[p] == '[': whether it holds ch, and the position of its ']' (the pattern's
// length when it has none). Ranges compare signed bytes.
size_t readSet(const std::string& pattern, size_t p, char ch, bool& holds) {
    p++;
    bool inverted = p < pattern.size() && pattern[p] == '^';
    p += inverted ? 1 : 0;
    bool found = false;
    while (p < pattern.size() && pattern[p] != ']') {
        if (p + 2 < pattern.size() && pattern[p + 1] == '-') {
            auto first = static_cast<signed char>(pattern[p]);
            auto last = static_cast<signed char>(pattern[p + 2]);
            auto c = static_cast<signed char>(ch);
            found = found || (first <= c && c <= last);
            p += 3;
        } else {
            found = found || ch == pattern[p];
            p++;
        }
    }
    holds = found != inverted;
    return p;
}

// The outcome by another road: every (name position, pattern position) that the pattern's
// definition can reach, position by position. Reaching an unclosed set with a character left
// raises the error; the name matches when both ends are reached together.
std::string outcomeByReachableStates(const std::string& name, const std::string& pattern) {
    size_t width = name.size() + 1;
    std::vector<bool> reached(width * (pattern.size() + 1));
    reached[0] = true;
    for (size_t p = 0; p < pattern.size(); p++) {
        bool starReached = false;
        for (size_t s = 0; s <= name.size(); s++) {
            if (pattern[p] == '*') {
                starReached = starReached || reached[p * width + s];
                if (starReached) {
                    reached[(p + 1) * width + s] = true;
                }
                continue;
            }
            if (!reached[p * width + s] || s == name.size()) {
                continue;
            }
            size_t next = p + 1;
            bool holds = pattern[p] == '?' || pattern[p] == name[s];
            if (pattern[p] == '[') {
                size_t end = readSet(pattern, p, name[s], holds);
                if (end == pattern.size()) {
                    return MISSING_BRACKET;
                }
                next = end + 1;
            }
            if (holds) {
                reached[next * width + s + 1] = true;
            }
        }
    }
    return reached[pattern.size() * width + name.size()] ? "match" : "no match";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string pattern = input.ConsumeRandomLengthString();
    std::string name = input.ConsumeRemainingBytesAsString();
    std::string outcome;
    try {
        outcome = matchFilenamePattern(name, pattern) ? "match" : "no match";
    } catch (const ErrorException& ex) {
        outcome = ex.getMessage();
    }
    fuzzCheck(outcome == outcomeByReachableStates(name, pattern),
              "matchFilenamePattern matches as the pattern's definition says");
    return 0;
}
