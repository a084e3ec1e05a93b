#pragma once

#include <string>

// Line-by-line comparison of an expected text with a text a program produced
// (the "student" text), after optional normalising passes.
namespace diff {

extern const std::string NO_DIFFS_MESSAGE;

const int DIFF_HIDE_LEADING_EXTRA = 0x01;
const int DIFF_SHOW_TRAILING_EXTRA = 0x02;
const int DIFF_LOOSE_SPACING = 0x04;
const int DIFF_FOLD_CASE = 0x10;
const int DIFF_MASK_DIGITS = 0x20;
const int DIFF_MASK_NON_DIGITS = 0x40;
const int DIFF_DROP_PUNCTUATION = 0x80;
const int DIFF_MASK_FRACTIONS = 0x100;
const int DIFF_SORT_CHARACTERS = 0x200;
const int DIFF_SORT_LINES = 0x400;

// The differences as hunks of "EXPECTED < " and "STUDENT  > " lines under a
// header naming the line numbers, or NO_DIFFS_MESSAGE.
std::string diff(std::string expected, std::string student, int flags);
bool diffPass(const std::string& expected, const std::string& student, int flags);
bool isDiffMatch(const std::string& diffResult);

} // namespace diff
