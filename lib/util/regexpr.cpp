#include "util/regexpr.h"

#include "system/error.h"

#include <algorithm>
#include <regex>

namespace {

std::sregex_iterator matchesOf(const std::string& s, const std::regex& pattern) {
    return std::sregex_iterator(s.begin(), s.end(), pattern);
}

} // namespace

bool regexMatch(const std::string& s, const std::string& regexp) {
    return std::regex_search(s, std::regex(regexp));
}

int regexMatchCount(const std::string& s, const std::string& regexp) {
    std::regex pattern(regexp);
    return static_cast<int>(std::distance(matchesOf(s, pattern), std::sregex_iterator()));
}

void regexMatchCountWithLines(const std::string& s, const std::string& regexp,
                              Vector<int>& linesOut) {
    linesOut.clear();
    std::regex pattern(regexp);
    int line = 1;
    auto scanned = s.begin();
    for (auto it = matchesOf(s, pattern); it != std::sregex_iterator(); ++it) {
        auto start = s.begin() + it->position();
        line += static_cast<int>(std::count(scanned, start, '\n'));
        scanned = start;
        linesOut.add(line);
    }
}

int regexMatchCountWithLines(const std::string& s, const std::string& regexp,
                             std::string& linesOut) {
    Vector<int> lines;
    regexMatchCountWithLines(s, regexp, lines);
    linesOut.clear();
    for (int line : lines) {
        if (!linesOut.empty()) {
            linesOut += ", ";
        }
        linesOut += std::to_string(line);
    }
    return lines.size();
}

std::string regexReplace(const std::string& s, const std::string& regexp,
                         const std::string& replacement, int limit) {
    if (limit > 1) {
        error("regexReplace: given limit not supported.");
    }
    std::regex_constants::match_flag_type flags =
        limit == 1 ? std::regex_constants::format_first_only : std::regex_constants::format_default;
    return std::regex_replace(s, std::regex(regexp), replacement, flags);
}
