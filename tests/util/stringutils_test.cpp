/*
 * Exercises the line-based text helpers: splitting and joining, trimming to a width or height,
 * measuring, and making control characters visible. Most tests are tables of input and expected
 * text. showLines brackets the pieces of a split, so empty lines and trailing blanks can't hide,
 * and toPrintable, itself tested last, labels failing rows.
 */
#include "util/stringutils.h"

#include "system/error.h"
#include "util/showlines.h"

#include <gtest/gtest.h>

using namespace stringutils;

TEST(StringUtils, ExplodeLines) {
    // Blanks before a newline are dropped, but an unterminated last line keeps its own: "a \nb "
    // gives "a" and "b ". Carriage returns disappear. A final newline closes a line and opens no
    // new one, so "a\n" is one piece and "a\n\n" two.
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"x\r\ny\r\n", "[<x><y>]"},
        {"x \n", "[<x>]"},
        {" x ", "[< x >]"},
        {"a \nb ", "[<a><b >]"},
        {"a\n", "[<a>]"},
        {"a\n\n", "[<a><>]"},
        {"", "[<>]"},
        {"\n", "[<>]"},
        {"\r", "[]"},
        {"a\rb\t \n\tc", "[<ab><\tc>]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showLines(explodeLines(c.text)), c.lines) << toPrintable(c.text);
    }
    // Chosen to survive the round trip: a final newline, a carriage return or blanks before a
    // newline would be lost in the split.
    const std::string text = "first line\n  second\n\nlast";
    EXPECT_EQ(implode(explodeLines(text), "\n"), text);
    EXPECT_EQ(implode(Vector<std::string>(), "\n"), "");
}

TEST(StringUtils, Reshaping) {
    // For truncate the limit counts the characters kept and the suffix comes on top: "abcdef" at 3
    // becomes "abc...", six long, while "abc" stays whole. trimToHeight likewise adds its note as
    // an extra line, unless the suffix is empty. Lowercasing leaves bytes outside ASCII alone.
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {stripWhitespace(" A b\tC\n\v\f\r"), "abc"},
        {stripWhitespace("\xC3\x89 x"), "\xC3\x89x"},
        {collapseSpaces("a   b\t\tc  "), "a b\t\tc "},
        {removeBlankLines("a\n  \n\nb\n"), "a\nb"},
        {removeBlankLines("\n\n"), ""},
        {makeSloppy("a   b \n\n  c\n"), "a b\n c"},
        {indent("a\nb", 2), "  a\n  b"},
        {indent("a\nb", -1), "a\nb"},
        {trimR("a \t\n\r"), "a"},
        {stringutils::toLowerCase("AbC\xC3\x89"), "abc\xC3\x89"},
        {truncate("abcdef", 3, "..."), "abc..."},
        {truncate("abc", 3, "..."), "abc"},
        {truncate("abc", 0, "!"), "!"},
        {trimToWidth("abcd\nab\nabcdef", 3, "~"), "abc~\nab\nabc~"},
        {trimToWidth("abcd\nab", 3, ""), "abc\nab"},
        {trimToHeight("a\nb\nc\nd", 2, "..."), "a\nb\n... (2 line(s) truncated)"},
        {trimToHeight("a\nb\nc\nd", 2, ""), "a\nb"},
        {trimToHeight("a\nb", 5, "..."), "a\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(StringUtils, TrimToSizeCutsTheNoteLineToo) {
    std::string text;
    for (int i = 0; i < 12; i++) {
        // A different letter per line shows which lines survive the cut.
        text += std::string(100, static_cast<char>('a' + i)) + "\n";
    }
    Vector<std::string> lines = explodeLines(trimToSize(text, 10, 10, "..."));
    ASSERT_EQ(lines.size(), 11);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(lines[i], std::string(10, static_cast<char>('a' + i)) + "...");
    }
    // Height is cut before width. The note "... (2 line(s) truncated)" is therefore a line like
    // the others: its first ten characters, "... (2 lin", stay and the suffix follows.
    EXPECT_EQ(lines[10], "... (2 lin...");
}

TEST(StringUtils, NegativeHeightEndsWithTheVectorError) {
    try {
        trimToHeight("a\nb", -1, "...");
        FAIL() << "no error";
    } catch (const ErrorException& ex) {
        // rfind from position 0 tests for a prefix, so the rest of the wording may change freely.
        EXPECT_EQ(std::string(ex.what()).rfind("Vector::remove: index of -1", 0), 0u) << ex.what();
    }
}

TEST(StringUtils, Measures) {
    // Width counts trailing blanks, as in "ab \n" with 3, but not line ends. Empty text has height
    // 0, although explodeLines returns one empty piece for it.
    const struct {
        const char* text;
        int width;
        int height;
    } cases[] = {
        {"ab\r\nabcd\nx", 4, 3}, {"", 0, 0},     {"a", 1, 1},     {"a\n", 1, 1},
        {"a\nb", 1, 2},          {"\n\n", 0, 2}, {"ab \n", 3, 1}, {"a\n\r", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toPrintable(c.text));
        EXPECT_EQ(stringutils::width(c.text), c.width);
        EXPECT_EQ(stringutils::height(c.text), c.height);
    }
    // Compares position by position up to the shorter length; surplus characters add nothing.
    EXPECT_EQ(charsDifferent("abc", "abd"), 1);
    EXPECT_EQ(charsDifferent("abc", "abcdef"), 0);
    EXPECT_EQ(charsDifferent("xbcd", "abc"), 1);
}

TEST(StringUtils, Printable) {
    const struct {
        // An int, so that values such as 200 and -61 can be passed unchanged.
        int ch;
        const char* printable;
    } chars[] = {
        {'\n', "'\\n'"}, {'\t', "'\\t'"}, {'\r', "'\\r'"}, {'\f', "'\\f'"}, {'\b', "'\\b'"},
        {0, "'\\0'"},    {' ', "' '"},    {'a', "'a'"},    {'~', "'~'"},    {'!', "'!'"},
        {7, "???"},      {127, "???"},    {200, "???"},    {-61, "???"},
    };
    for (const auto& c : chars) {
        EXPECT_EQ(toPrintable(c.ch), c.printable) << c.ch;
    }
    EXPECT_EQ(
        toPrintable(std::string("a b\n\t\r\f\b\x1b\v\x7f\xC3\xA9", 13) + std::string(1, '\0')),
        "a b\\n\\t\\r\\f\\b\\27\\11\\127\\195\\169\\0");
}
