/*
 * Checks the regular expression helpers first against fixed answers, then against std::regex,
 * which computes the expected result for a table of short texts. The remaining tests cover inputs
 * on which that engine is no usable reference: very long texts and patterns that backtrack without
 * end. Two kinds of failure are kept apart: a malformed pattern raises std::regex_error, while an
 * unsupported limit or a match that grows too costly raises the library's own error.
 */
#include "util/regexpr.h"

#include "collections/errormessage.h"
#include "system/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

TEST(Regexpr, MatchAndCount) {
    // A match may lie anywhere in the text; only an anchor such as ^ ties it to a place.
    EXPECT_TRUE(regexMatch("hello", "l+"));
    EXPECT_FALSE(regexMatch("hello", "^l"));
    EXPECT_FALSE(regexMatch("Hello", "hello"));
    EXPECT_EQ(regexMatchCount("aaa", "a"), 3);
    // Matches don't overlap: after "aa" at position 0 a single "a" is left, too short for a second
    // one.
    EXPECT_EQ(regexMatchCount("aaa", "aa"), 1);
    EXPECT_EQ(regexMatchCount("abc", "x"), 0);
    EXPECT_THROW(regexMatch("x", "("), std::regex_error);
}

TEST(Regexpr, MatchLines) {
    // The 99 must be gone afterwards, since the function replaces the contents and doesn't append.
    Vector<int> lines = {99};
    regexMatchCountWithLines("x\nax\n\nxx", "x", lines);
    ASSERT_EQ(lines.size(), 4);
    // Lines count from 1 and there is one entry per match, so the fourth line, "xx", is listed
    // twice and the empty third line not at all.
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[1], 2);
    EXPECT_EQ(lines[2], 4);
    EXPECT_EQ(lines[3], 4);

    std::string text = "old";
    EXPECT_EQ(regexMatchCountWithLines("x\nax\n\nxx", "x", text), 4);
    EXPECT_EQ(text, "1, 2, 4, 4");
    // Without a match the old text must still be cleared, or the caller would read the lines of
    // the previous call.
    EXPECT_EQ(regexMatchCountWithLines("abc", "x", text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(regexMatchCountWithLines("a\n\nb\nb", "b\\n?", text), 2);
    EXPECT_EQ(text, "3, 4");
}

TEST(Regexpr, Replace) {
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", 1), "a#b22");
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", -1), "a#b#");
    // Both 0 and -1 mean no limit, and 1 means the first match only. Other limits, such as the 2
    // below, are refused.
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", 0), "a#b#");
    EXPECT_EQ(regexReplace("ab", "(a)(b)", "$2$1", 0), "ba");
    // In a replacement $& stands for the whole match and $$ for one dollar sign.
    EXPECT_EQ(regexReplace("ab", "b", "[$&$$]", 0), "a[b$]");
    try {
        regexReplace("a1b22", "[0-9]+", "#", 2);
        FAIL() << "no error";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "regexReplace: given limit not supported.");
    }
}

namespace {

// What the standard library's ECMAScript engine answers on short texts, where it is safe.
struct StandardAnswers {
    bool matches;
    int count;
    // Line numbers in the same "1, 2, 4, 4" form that the library writes, so the two strings
    // compare directly.
    std::string lines;
    std::string replacedAll;
    std::string replacedFirst;
};

StandardAnswers standardAnswers(const std::string& text, const std::string& pattern,
                                const std::string& replacement) {
    // The iterators below refer to this object and to the text, so both have to outlive the loop.
    // An invalid pattern throws here, which is why malformed ones have a table of their own.
    std::regex regex(pattern);
    StandardAnswers answers;
    answers.matches = std::regex_search(text, regex);
    answers.count = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), regex);
         it != std::sregex_iterator(); ++it) {
        int line =
            1 + static_cast<int>(std::count(text.begin(), text.begin() + it->position(), '\n'));
        // The postfix increment does two jobs: the old count decides whether a separator is
        // needed, and the new one becomes the total.
        answers.lines += (answers.count++ == 0 ? "" : ", ") + std::to_string(line);
    }
    answers.replacedAll = std::regex_replace(text, regex, replacement);
    answers.replacedFirst =
        std::regex_replace(text, regex, replacement, std::regex_constants::format_first_only);
    return answers;
}

} // namespace

// The ECMAScript meaning on the features beginners use: anchors, classes, escapes, empty
// matches, alternation, lazy and bounded repeats, lookahead, back references, replacements.
TEST(Regexpr, SameAnswersAsTheStandardEngine) {
    // A new row needs no expected result, because the standard engine supplies it. For example,
    // the empty pattern matches "abc" four times, before each letter and at the end, so replacing
    // with "-" gives "-a-b-c-". Keep texts short, as that engine runs on them too.
    struct Case {
        std::string text;
        std::string pattern;
        std::string replacement;
    } cases[] = {
        {"abc", "", "-"},
        {"abc", "x*", "<$&>"},
        {"aab", "a*", "[$&]"},
        {"baaac", "a*?", "."},
        {"one two  three", "\\s+", "_"},
        {"one two", "\\b", "|"},
        {"one two", "\\B", "|"},
        {"a1 b22 c333", "\\d{2,3}", "#"},
        {"a1 b22 c333", "[^\\d ]", "?"},
        {"a\n", "a$", "X"},
        {"a\nb\n", "^b", "X"},
        {"a\r\nb\rc", ".", "x"},
        {"a\r\nb\rc", "[^a]", "x"},
        {"tab\there", "\\t", "\\t"},
        {"v\vh", "\\v", "V"},
        {"ahz", "\\h\\z", "!"},
        {"AB", "\\x41\\u0042", "ok"},
        {"ab abc", "ab|abc", "<$&>"},
        {"ab abc", "abc|ab", "<$&>"},
        {"aaa", "a+?", "b"},
        {"foobar foobaz", "foo(?=baz)", "X"},
        {"foobar foobaz", "foo(?!baz)", "X"},
        {"abab xx", "(ab)\\1|(x)\\2", "<$1$2>"},
        {"John Smith", "(\\w+) (\\w+)", "$2, $1"},
        {"ab", "b", "$`|$'|$$|$x|$"},
        {"x1y2", "\\d", "($`)"},
        {"abc", "(b)", "$9$0$10$01"},
        {"a.b.c", "\\.", "\\"},
        {"Hello", "[[:upper:]][[:lower:]]+", "W"},
        {"x\nax\n\nxx", "x", "y"},
        {"x1\r\nx2\r\n", "x.*", "-"},
        {"end\r\nword\r\n", "\\s\\w+", "<$&>"},
        {"a\r\n", "\\B", "|"},
        {"a.b", "[.]", "!"},
        {"ab.1", "[[:alpha:].]+", "<$&>"},
        {"a]b", "[]a]", "!"},
        {"a\nb", "[^]", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\", pattern \"" + c.pattern + "\"");
        StandardAnswers expected = standardAnswers(c.text, c.pattern, c.replacement);
        EXPECT_EQ(regexMatch(c.text, c.pattern), expected.matches);
        EXPECT_EQ(regexMatchCount(c.text, c.pattern), expected.count);
        std::string lines;
        EXPECT_EQ(regexMatchCountWithLines(c.text, c.pattern, lines), expected.count);
        EXPECT_EQ(lines, expected.lines);
        EXPECT_EQ(regexReplace(c.text, c.pattern, c.replacement, 0), expected.replacedAll);
        EXPECT_EQ(regexReplace(c.text, c.pattern, c.replacement, 1), expected.replacedFirst);
    }
}

TEST(Regexpr, InvalidPatternsRaiseTheStandardError) {
    using namespace std::regex_constants;
    struct Case {
        const char* pattern;
        // The exact code is compared, not just the exception type, so callers can tell an unclosed
        // group from a bad range.
        error_type code;
    } cases[] = {
        {"(", error_paren},   {"a)", error_paren},        {"(?", error_paren},
        {"[a", error_brack},  {"[b-a]", error_range},     {"*a", error_badrepeat},
        {"\\", error_escape}, {"a{2,1}", error_badbrace},
    };
    for (const Case& c : cases) {
        try {
            regexMatchCount("a", c.pattern);
            ADD_FAILURE() << c.pattern << ": no error";
        } catch (const std::regex_error& ex) {
            EXPECT_EQ(ex.code(), c.code) << c.pattern;
        }
    }
    // Deep nesting is refused, not compiled recursively.
    std::string nested = std::string(100000, '(') + "a" + std::string(100000, ')');
    EXPECT_THROW(regexMatch("a", nested), std::regex_error);
}

// As ECMAScript says, a back reference to a group that took no part matches the empty text.
TEST(Regexpr, UnsetBackReferenceMatchesEmpty) {
    // The text has no "a", so group 1 stays unset and \1 succeeds after "b" without consuming
    // anything.
    EXPECT_TRUE(regexMatch("b", "(a)?b\\1"));
    EXPECT_EQ(regexReplace("b", "(a)?b\\1", "[$1]"), "[]");
}

// Long texts that overflowed the standard engine's stack or ran for seconds.
TEST(Regexpr, LongTextsReturn) {
    std::string as(100000, 'a');
    EXPECT_TRUE(regexMatch(as + "b", "a*$"));
    // The first match takes all 100000 letters, and a second, empty one follows at the end of the
    // text.
    EXPECT_EQ(regexMatchCount(as, ".*"), 2);
    // The dot stops at a newline, so both lines give a full match and then an empty one, hence two
    // x's per line.
    EXPECT_EQ(regexReplace(as + "\n" + as, ".*", "x"), "xx\nxx");
    // The replacement adds only "<" and ">" around the single match, hence the 2.
    EXPECT_EQ(regexReplace(as, "a*$", "<$&>", 1).size(), as.size() + 2);
    std::string ab;
    for (int i = 0; i < 5000; i++) {
        ab += "ab";
    }
    // The 10000 letters contain no "c", so the group repeats at length before the match fails.
    EXPECT_FALSE(regexMatch(ab, "(a|b)*c"));
    EXPECT_EQ(regexMatchCount(ab + "c", "(a|b)*c"), 1);
    EXPECT_EQ(regexReplace(ab, "(a|b)*", "x", 1), "x");
    std::string lines;
    EXPECT_EQ(regexMatchCountWithLines(as + "\n" + as + "\n", "a*$", lines), 1);
    EXPECT_EQ(lines, "3");
}

// Catastrophic backtracking and matches that need too much memory end with the library's error.
TEST(Regexpr, RunawayMatchesRaiseTheLibraryError) {
    // The final "!" keeps $ from matching. A plain backtracking search for (a+)+ would then try
    // the ways to divide 40 letters into groups, 2^39 of them from the first letter alone.
    const std::string explosive = std::string(40, 'a') + "!";
    // Here the pattern would match, without any explosion of alternatives; the cost lies in the 20
    // million repetitions of a group.
    const std::string huge(20 * 1000 * 1000, 'a');
    std::string lines;
    struct Case {
        // The message must start with the function the caller used, not with a helper shared
        // between them.
        std::string function;
        std::function<void()> call;
    } cases[] = {
        {"regexMatch", [&] { regexMatch(explosive, "(a+)+$"); }},
        {"regexMatchCount", [&] { regexMatchCount("x" + explosive, "(a|aa)+$"); }},
        {"regexMatchCountWithLines", [&] { regexMatchCountWithLines(explosive, "(a*)*$", lines); }},
        {"regexReplace", [&] { regexReplace(explosive, "(a+)+$", "", 1); }},
        {"regexMatch", [&] { regexMatch(huge, "(a|b)*$"); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(c.call), c.function + ": regular expression too complex for this text");
    }
}
