/*
 * Checks the line comparison by its exact report text, including line numbers, block order and
 * blanks. The table tests hand DiffCase rows to expectResults, which runs diff::diff on each and
 * compares the whole result. The flags choose how lines are normalised before comparing and which
 * extra lines are reported. The remaining tests cover the yes-or-no helpers and very long lines.
 */
#include "util/diff.h"

#include "util/stringutils.h"

#include <gtest/gtest.h>

using namespace diff;

namespace {

struct DiffCase {
    const char* name;
    std::string expected;
    std::string student;
    int flags;
    std::string result;
};

void expectResults(const std::vector<DiffCase>& cases) {
    for (const DiffCase& c : cases) {
        // The qualified name is required: after the using directive, a bare diff could mean either
        // the namespace or the function.
        EXPECT_EQ(diff::diff(c.expected, c.student, c.flags), c.result) << c.name;
    }
}

} // namespace

// In a report, the number before "added" is the expected line that the extra lines follow, so 0
// means before the first. The number after "deleted near" is the last student line before the gap.
// Blocks are separated by an empty line.
TEST(Diff, WorkedExamples) {
    expectResults({
        {"changed line", "a\nb\nc\nd", "a\nx\nc\nd\ne", 0,
         "Line 2 does not match\nEXPECTED < b\nSTUDENT  > x"},
        {"deleted line", "a\nb\nc", "a\nc", 0, "Line 2 deleted near student line 1\nEXPECTED < b"},
        {"leading extra", "a\nb", "x\ny\na\nb", 0,
         "Lines 0 added at student line 1-2\nSTUDENT  > x\nSTUDENT  > y"},
        {"leading extra hidden", "a\nb", "x\ny\na\nb", DIFF_HIDE_LEADING_EXTRA, NO_DIFFS_MESSAGE},
        {"trailing extra ignored", "a\nb", "a\nb\nc", 0, NO_DIFFS_MESSAGE},
        {"trailing extra shown", "a\nb", "a\nb\nc", DIFF_SHOW_TRAILING_EXTRA,
         "Lines 2 added at student line 3\nSTUDENT  > c"},
        {"missing at the end", "a\nb\nc", "a\nb", 0,
         "Line 3 deleted near student line 2\nEXPECTED < c"},
        {"empty lines never anchor", "a\n\nb", "\na\nb", 0,
         "Lines 0 added at student line 1\nSTUDENT  > \n\nLine 2 deleted near student line "
         "2\nEXPECTED <"},
        {"two lines do not match", "x\ny\nz\nw", "x\n1\n2\nw", 0,
         "Lines 2-3 do not match\nEXPECTED < y\nEXPECTED < z\nSTUDENT  > 1\nSTUDENT  > 2"},
        {"one changed to two", "a\nb\nc", "a\nx\ny\nc", 0,
         "Line 2 changed to student line 2-3\nEXPECTED < b\nSTUDENT  > x\nSTUDENT  > y"},
        {"two changed to one", "a\nb\nc\nd", "a\nx\nd", 0,
         "Lines 2-3 changed to student line 2\nEXPECTED < b\nEXPECTED < c\nSTUDENT  > x"},
        {"two blocks", "a\nb\nc\nd\ne", "a\nX\nc\nd\nY", 0,
         "Line 2 does not match\nEXPECTED < b\nSTUDENT  > X\n\nLine 5 does not match\nEXPECTED < "
         "e\nSTUDENT  > Y"},
        {"nothing in common", "a\nb", "c\nd", 0,
         "Lines 1-2 do not match\nEXPECTED < a\nEXPECTED < b\nSTUDENT  > c\nSTUDENT  > d"},
        {"empty student", "a", "", 0, "Line 1 does not match\nEXPECTED < a\nSTUDENT  >"},
    });
}

// With no flags set, carriage returns, blanks at the end of a line and empty lines at the end of
// the text already make no difference.
TEST(Diff, NothingToReport) {
    expectResults({
        {"identical", "a\nb", "a\nb", 0, NO_DIFFS_MESSAGE},
        {"trailing whitespace at the end", "a\nb", "a\nb \n\n", 0, NO_DIFFS_MESSAGE},
        {"carriage returns", "a\r\nb\r\n", "a\nb", 0, NO_DIFFS_MESSAGE},
        {"trailing blanks on inner lines", "a  \nb", "a\nb", 0, NO_DIFFS_MESSAGE},
        {"both empty", "", "", 0, NO_DIFFS_MESSAGE},
    });
}

// Normalising affects the comparison, while the report prints lines from the original text. Masked
// digits make "12" and "7" equal despite their different lengths, and loose spacing ignores letter
// case as well as blanks.
TEST(Diff, NormalisingPasses) {
    // With sorted lines, a reported number is a position in the sorted text, but the line printed
    // is the one at that position before sorting. For "b\na" against "b\nx", the sorted a at
    // position 1 has no partner, yet the report shows b, the first line as given.
    expectResults({
        {"digits masked", "Total: 12", "Total: 7", DIFF_MASK_DIGITS, NO_DIFFS_MESSAGE},
        {"digits differ", "Total: 12", "Total: 7", 0,
         "Line 1 does not match\nEXPECTED < Total: 12\nSTUDENT  > Total: 7"},
        {"fractions masked", "3.14", "3.15", DIFF_MASK_FRACTIONS, NO_DIFFS_MESSAGE},
        {"fractions keep the whole part", "3.14", "4.14", DIFF_MASK_FRACTIONS,
         "Line 1 does not match\nEXPECTED < 3.14\nSTUDENT  > 4.14"},
        {"digits first leave no fraction", "3.14", "3.15x", DIFF_MASK_DIGITS | DIFF_MASK_FRACTIONS,
         "Line 1 does not match\nEXPECTED < 3.14\nSTUDENT  > 3.15x"},
        {"non-digits masked", "x = 5!", "value: 5", DIFF_MASK_NON_DIGITS, NO_DIFFS_MESSAGE},
        {"non-digits keep the numbers", "x = 5", "x = 6", DIFF_MASK_NON_DIGITS,
         "Line 1 does not match\nEXPECTED < x = 5\nSTUDENT  > x = 6"},
        {"punctuation dropped", "Hello, world! (\"hi\") [a]{b}|<c>:;-_@^&*#$%/?'.",
         "Hello world hi abc", DIFF_DROP_PUNCTUATION, NO_DIFFS_MESSAGE},
        {"backslash is not punctuation", "a\\b", "ab", DIFF_DROP_PUNCTUATION,
         "Line 1 does not match\nEXPECTED < a\\b\nSTUDENT  > ab"},
        {"case folded", "Hello\nWORLD", "hello\nworld", DIFF_FOLD_CASE, NO_DIFFS_MESSAGE},
        {"case folding is ASCII only", "\xC3\x89", "\xC3\xA9", DIFF_FOLD_CASE,
         "Line 1 does not match\nEXPECTED < \xC3\x89\nSTUDENT  > \xC3\xA9"},
        {"characters sorted", "abc\nxyz", "cab\nzyx", DIFF_SORT_CHARACTERS, NO_DIFFS_MESSAGE},
        {"lines sorted", "b\na\nc", "c\nb\na", DIFF_SORT_LINES, NO_DIFFS_MESSAGE},
        {"loose spacing", "a b\nc", "AB\n c", DIFF_LOOSE_SPACING, NO_DIFFS_MESSAGE},
        {"loose spacing prints the lines as given", "a b\nc", "AB\nd", DIFF_LOOSE_SPACING,
         "Line 2 does not match\nEXPECTED < c\nSTUDENT  > d"},
        {"passes print the lines as given", "Total: 12\nend", "Total: 7\nEND!", DIFF_MASK_DIGITS,
         "Line 2 does not match\nEXPECTED < end\nSTUDENT  > END!"},
        {"sorted positions print the unsorted lines", "b\na", "b\nx", DIFF_SORT_LINES,
         "Line 1 deleted near student line 0\nEXPECTED < b"},
        {"masked blank after the last line", "5\n1", "5\n2\n\r",
         DIFF_MASK_NON_DIGITS | DIFF_SHOW_TRAILING_EXTRA,
         "Line 2 changed to student line 2-3\nEXPECTED < 1\nSTUDENT  > 2\nSTUDENT  >"},
    });
}

TEST(Diff, PassAndMatch) {
    // The extra last line passes by default and fails once trailing extras are shown, so the
    // result depends on the reporting flags too.
    EXPECT_TRUE(diffPass("a\nb", "a\nb\nc", 0));
    EXPECT_FALSE(diffPass("a\nb", "a\nb\nc", DIFF_SHOW_TRAILING_EXTRA));
    EXPECT_TRUE(diffPass("Total: 1", "Total: 2", DIFF_MASK_DIGITS));
    // Takes a finished report rather than two texts, and accepts the message with whitespace
    // around it.
    EXPECT_TRUE(isDiffMatch("  No differences found\n"));
    EXPECT_TRUE(isDiffMatch(NO_DIFFS_MESSAGE));
    EXPECT_FALSE(isDiffMatch("Line 1 does not match"));
}

TEST(Diff, LongLines) {
    const std::string line(100000, 'a');
    const std::string digits(100000, '7');
    // Gives the passes something to work on: a long run of letters, a fraction, a long run of
    // digits, punctuation and blanks.
    const std::string mixed = line + "1.5, " + digits + " (x)";
    // Combines the flags that alter the compared text; the two that choose which extra lines to
    // report are left out.
    const int everyPass = DIFF_LOOSE_SPACING | DIFF_FOLD_CASE | DIFF_MASK_DIGITS |
                          DIFF_MASK_NON_DIGITS | DIFF_DROP_PUNCTUATION | DIFF_MASK_FRACTIONS |
                          DIFF_SORT_CHARACTERS | DIFF_SORT_LINES;
    EXPECT_EQ(diff::diff(mixed + "\n" + line, mixed + "\n" + line, everyPass), NO_DIFFS_MESSAGE);
    // The two first lines stay different under each of these flags: the letters survive four of
    // the settings, and with non-digits masked the 1 and 5 of "1.5" remain.
    for (int flag :
         {0, DIFF_MASK_DIGITS, DIFF_MASK_NON_DIGITS, DIFF_DROP_PUNCTUATION, DIFF_MASK_FRACTIONS}) {
        std::string result = diff::diff(mixed + "\nend", digits + "\nend", flag);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The prefix contains the whole long line, so a shortened or normalised printout
        // would fail.
        EXPECT_EQ(result.rfind("Line 1 does not match\nEXPECTED < " + mixed, 0), 0u) << flag;
    }
    // The difference lies in the last character, so folding has to reach the end of the line.
    EXPECT_TRUE(diffPass(line + "B", line + "b", DIFF_FOLD_CASE));
}
