#pragma once

#include "collections/vector.h"

#include <string>

// Searches, counts and replacements with ECMAScript regular expressions,
// compiled on each call. An invalid pattern raises std::regex_error; a match
// that needs too much work or memory raises the library's error.

bool regexMatch(const std::string& s, const std::string& regexp);
int regexMatchCount(const std::string& s, const std::string& regexp);
// The 1-based line on which each match starts, in order.
void regexMatchCountWithLines(const std::string& s, const std::string& regexp,
                              Vector<int>& linesOut);
// The same line numbers as text separated by ", "; returns the match count.
int regexMatchCountWithLines(const std::string& s, const std::string& regexp,
                             std::string& linesOut);
// Limit 1 replaces the first match, 0 or less every match; others are refused.
std::string regexReplace(const std::string& s, const std::string& regexp,
                         const std::string& replacement, int limit = -1);
