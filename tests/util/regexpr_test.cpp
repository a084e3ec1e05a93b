#include "util/regexpr.h"

#include "system/error.h"

#include <gtest/gtest.h>

#include <regex>

TEST(Regexpr, MatchAndCount) {
    EXPECT_TRUE(regexMatch("hello", "l+"));
    EXPECT_FALSE(regexMatch("hello", "^l"));
    EXPECT_FALSE(regexMatch("Hello", "hello"));
    EXPECT_EQ(regexMatchCount("aaa", "a"), 3);
    EXPECT_EQ(regexMatchCount("aaa", "aa"), 1);
    EXPECT_EQ(regexMatchCount("abc", "x"), 0);
    EXPECT_THROW(regexMatch("x", "("), std::regex_error);
}

TEST(Regexpr, MatchLines) {
    Vector<int> lines = {99};
    regexMatchCountWithLines("x\nax\n\nxx", "x", lines);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[1], 2);
    EXPECT_EQ(lines[2], 4);
    EXPECT_EQ(lines[3], 4);

    std::string text = "old";
    EXPECT_EQ(regexMatchCountWithLines("x\nax\n\nxx", "x", text), 4);
    EXPECT_EQ(text, "1, 2, 4, 4");
    EXPECT_EQ(regexMatchCountWithLines("abc", "x", text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(regexMatchCountWithLines("a\n\nb\nb", "b\\n?", text), 2);
    EXPECT_EQ(text, "3, 4");
}

TEST(Regexpr, Replace) {
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", 1), "a#b22");
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", -1), "a#b#");
    EXPECT_EQ(regexReplace("a1b22", "[0-9]+", "#", 0), "a#b#");
    EXPECT_EQ(regexReplace("ab", "(a)(b)", "$2$1", 0), "ba");
    EXPECT_EQ(regexReplace("ab", "b", "[$&$$]", 0), "a[b$]");
    try {
        regexReplace("a1b22", "[0-9]+", "#", 2);
        FAIL() << "no error";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "regexReplace: given limit not supported.");
    }
}
