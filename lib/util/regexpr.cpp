/*
 * Runs ECMAScript searches, counts and replacements by compiling the pattern into a RegexMatcher
 * for each call. A plain test asks for one match; counting, line listing and replacing share
 * forEachMatch, which walks the text from left to right and hands the matcher to a callback. The
 * callbacks read positions from the matcher while it still holds the current match, and they stop
 * the walk by returning false.
 */
#include "util/regexpr.h"

#include "system/error.h"
#include "util/regexmatcher.h"
#include "util/strlib.h"

#include <algorithm>

using tolvanelib::RegexMatcher;

namespace {

// Calls visit with each match in turn until it returns false. After an empty match the next one
// may not be empty at the same place, as with the standard library's regex iterator.
template <typename Visit>
void forEachMatch(const std::string& s, const std::string& regexp, const char* function,
                  Visit visit) {
    RegexMatcher matcher(regexp, function);
    bool found = matcher.find(s, 0, false);
    while (found && visit(matcher)) {
        size_t end = matcher.end(0);
        bool empty = matcher.start(0) == end;
        // An empty match at the end of the text leaves nothing further to find.
        if (empty && end == s.size()) {
            return;
        }
        // An empty match is retried from the same position with empty results barred there, so the
        // loop moves on. For "a*" on "ba" the matches are the empty one at 0, "a" at 1 and the
        // empty one at 2.
        found = matcher.find(s, end, empty);
    }
}

// Appends the replacement with "$&", "$`", "$'", "$1" to "$99" and "$$" expanded; a group the
// pattern lacks or that took no part gives nothing, and any other '$' stands for itself.
// The text before the match ("$`") starts where the previous match ended.
void appendReplacement(std::string& out, const std::string& replacement, const std::string& s,
                       const RegexMatcher& match, size_t previousEnd) {
    auto appendGroup = [&](int group) {
        if (group < match.groupCount() && match.isMatched(group)) {
            out.append(s, match.start(group), match.end(group) - match.start(group));
        }
    };
    for (size_t i = 0; i < replacement.size(); i++) {
        char ch = replacement[i];
        if (ch != '$' || i + 1 == replacement.size()) {
            out += ch;
            continue;
        }
        char next = replacement[i + 1];
        if (next == '$') {
            out += '$';
        } else if (next == '&') {
            appendGroup(0);
        } else if (next == '`') {
            out.append(s, previousEnd, match.start(0) - previousEnd);
        } else if (next == '\'') {
            out.append(s, match.end(0), std::string::npos);
        } else if (tolvanelib::isAsciiDigit(next)) {
            int group = next - '0';
            // A second digit is always taken: "$12" means group 12, even when the pattern has only
            // one group, and then expands to nothing. "$0" gives the whole match.
            if (i + 2 < replacement.size() && tolvanelib::isAsciiDigit(replacement[i + 2])) {
                group = group * 10 + (replacement[i + 2] - '0');
                i++;
            }
            appendGroup(group);
        } else {
            // Only the '$' is used up here; the continue leaves the next character to the
            // following round.
            out += '$';
            continue;
        }
        i++;
    }
}

} // namespace

bool regexMatch(const std::string& s, const std::string& regexp) {
    return RegexMatcher(regexp, "regexMatch").find(s, 0, false);
}

int regexMatchCount(const std::string& s, const std::string& regexp) {
    int count = 0;
    forEachMatch(s, regexp, "regexMatchCount", [&count](const RegexMatcher&) {
        count++;
        return true;
    });
    return count;
}

void regexMatchCountWithLines(const std::string& s, const std::string& regexp,
                              Vector<int>& linesOut) {
    linesOut.clear();
    int line = 1;
    size_t scanned = 0;
    forEachMatch(s, regexp, "regexMatchCountWithLines", [&](const RegexMatcher& match) {
        // Counts only the line feeds since the previous match's start, so the text is scanned once
        // however many matches there are. For "a" in "a\nb\na" the lines are 1 and 3.
        line += static_cast<int>(std::count(s.data() + scanned, s.data() + match.start(0), '\n'));
        scanned = match.start(0);
        linesOut.add(line);
        return true;
    });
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
    std::string result;
    size_t copied = 0;
    forEachMatch(s, regexp, "regexReplace", [&](const RegexMatcher& match) {
        result.append(s, copied, match.start(0) - copied);
        // copied must still hold the previous match's end here, since "$`" starts there; it moves
        // on only afterwards.
        appendReplacement(result, replacement, s, match, copied);
        copied = match.end(0);
        return limit != 1;
    });
    // Adds the text after the last match, which is the whole input when nothing matched.
    result.append(s, copied, std::string::npos);
    return result;
}
