#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tolvanelib {

// One compiled regular expression that reads the library's patterns as ECMAScript does. PCRE2
// runs it without recursion, with a limit on the backtracking steps at each start position and
// on the memory a match may take, so no text can overflow the stack or run away.
class RegexMatcher {
public:
    // An invalid pattern raises std::regex_error. function names the library call in the error
    // raised when a match hits a limit.
    RegexMatcher(const std::string& regexp, std::string function);
    ~RegexMatcher();
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // Finds the leftmost match that starts at or after start. With notEmptyAtStart an empty match
    // at start itself does not count, so the search moves on once an empty match has been found.
    bool find(const std::string& text, size_t start, bool notEmptyAtStart);

    // The groups of the last match found: group 0 is the whole match, then one per '(' group.
    int groupCount() const;
    bool isMatched(int group) const;
    size_t start(int group) const;
    size_t end(int group) const;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
    std::string function;
};

} // namespace tolvanelib
