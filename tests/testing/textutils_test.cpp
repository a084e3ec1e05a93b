/*
 * Checks the text helpers for quoting, digit grouping, plurals, abbreviation and debug output
 * against tables of inputs and exact results. Each test loops over its own table with EXPECT_EQ,
 * so one wrong row does not hide the rows after it. Point supplies a type that debugFriendlyString
 * can print through a stream operator.
 */
#include "testing/textutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

struct Point {
    int x;
    int y;
};

// Found by argument-dependent lookup, because it sits in the same namespace as Point.
std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << "(" << point.x << ", " << point.y << ")";
}

} // namespace

TEST(TextUtils, QuotedVersionOfText) {
    const struct {
        // A std::string rather than a const char*, so that the row built with length 3 keeps its
        // zero byte and the b after it.
        std::string text;
        const char* quoted;
    } cases[] = {
        {"", R"("")"},
        {"Testing Display Form", R"("Testing Display Form")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"it's", R"("it\'s")"},
        {"a\\b", R"("a\\b")"},
        {"  a\nA   B\n  b\n", R"("  a\x0aA   B\x0a  b\x0a")"},
        {"\t\r", R"("\x09\x0d")"},
        {"caf\xC3\xA9", R"("caf\xc3\xa9")"},
        {"!~\x7F", R"("!~\x7f")"},
        {std::string("a\0b", 3), R"("a\x00b")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedVersionOf(c.text), c.quoted);
    }
}

// The double quote is escaped even between single quotes. '\xff' is negative where char is signed,
// yet must still give two hex digits.
TEST(TextUtils, QuotedVersionOfCharacter) {
    const struct {
        char c;
        const char* quoted;
    } cases[] = {
        {'a', "'a'"},      {' ', "' '"},        {'"', R"('\"')"},    {'\'', R"('\'')"},
        {'\\', R"('\\')"}, {'\n', R"('\x0a')"}, {'\0', R"('\x00')"}, {'\xff', R"('\xff')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedVersionOf(c.c), c.quoted);
    }
}

// The sign does not count as a digit: -123456 becomes "-123,456", with no comma after the minus.
// INT_MIN has no positive int counterpart, so negating it as an int would overflow.
TEST(TextUtils, AddCommasTo) {
    const struct {
        int n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {-123456, "-123,456"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addCommasTo(c.n), c.text);
    }
}

// Zero and -1 take the plural, and the count gets its commas: 1500 gives "1,500 more objects".
TEST(TextUtils, Pluralize) {
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {pluralize(1, "object"), "1 object"},
        {pluralize(2, "object"), "2 objects"},
        {pluralize(0, "test"), "0 tests"},
        {pluralize(-1, "object"), "-1 objects"},
        {pluralize(1500, "more object"), "1,500 more objects"},
        {pluralize(1, "mouse", "mice"), "1 mouse"},
        {pluralize(3, "mouse", "mice"), "3 mice"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

// Text is left alone only when shorter than the limit. "abcd" at limit 4 keeps its four letters
// but still gains " ...", and so does the empty text at limit 0.
TEST(TextUtils, Abbreviate) {
    const struct {
        const char* text;
        unsigned long limit;
        const char* result;
    } cases[] = {
        {"abc", 4, "abc"}, {"abcd", 4, "abcd ..."}, {"abcde", 4, "abcd ..."},
        {"", 1, ""},       {"", 0, " ..."},         {"abc", 0, " ..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(abbreviate(c.text, c.limit), c.result) << c.text << " " << c.limit;
    }
}

// Both string types and the literal come back quoted and escaped, while a bool or char prints as a
// stream would show it: 1 and a bare c.
TEST(TextUtils, DebugFriendlyString) {
    const std::string text = "A\tb";
    const char* pointer = "x\"y";
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {debugFriendlyString(text), R"("A\x09b")"},
        {debugFriendlyString(pointer), R"("x\"y")"},
        {debugFriendlyString("literal"), R"("literal")"},
        {debugFriendlyString(-7), "-7"},
        {debugFriendlyString(300), "300"},
        {debugFriendlyString(2.5), "2.5"},
        {debugFriendlyString(true), "1"},
        {debugFriendlyString('c'), "c"},
        {debugFriendlyString(Point{1, -2}), "(1, -2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}
