/*
 * Covers the string library group by group: conversions between text and values, searching, case
 * and trimming, splitting and joining, replacing, and the HTML and URL codecs. Most groups are
 * tables, and conversions that must fail are kept as callables whose exact message is compared.
 * Where a function also has an in-place variant, both are expected to agree. Several strings hold
 * bytes above 127, to show that only ASCII letters and whitespace are treated specially.
 */
#include "util/strlib.h"

#include "collections/errormessage.h"
#include "util/showlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Gives the split and join tests a Vector from a braced list, including an empty one.
Vector<std::string> pieces(std::initializer_list<std::string> list) {
    return Vector<std::string>(list);
}

} // namespace

TEST(Strlib, ValuesToText) {
    const double inf = std::numeric_limits<double>::infinity();
    // Radix 8 and 16 show the bits of a negative number, so -1 is ffffffff as an int and twice as
    // long as a 64-bit long; the rows with radix 1 and 2 come out in decimal. Reals keep six
    // significant digits: 1234567 becomes 1.23457E+06. The std::to_string rows rely on overloads
    // of the library for bool, char and pointers, as the standard ones would turn true into "1"
    // and 'z' into "122".
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {boolToString(true), "true"},
        {boolToString(0), "false"},
        {boolToString(-3), "true"},
        {charToString('q'), "q"},
        {integerToString(-42, 10), "-42"},
        {integerToString(255, 16), "ff"},
        {integerToString(8, 8), "10"},
        {integerToString(255, 2), "255"},
        {integerToString(5, 1), "5"},
        {integerToString(-1, 16), "ffffffff"},
        {integerToString(-1, 8), "37777777777"},
        {longToString(-1, 16), "ffffffffffffffff"},
        {longToString(1234567890123L, 10), "1234567890123"},
        {realToString(0.1), "0.1"},
        {realToString(100.0), "100"},
        {realToString(1.0 / 3), "0.333333"},
        {realToString(1234567.0), "1.23457E+06"},
        {doubleToString(0.00001), "1E-05"},
        {realToString(inf), "INF"},
        {realToString(-inf), "-INF"},
        {realToString(std::nan("")), "NAN"},
        {pointerToString(nullptr), "nullptr"},
        {pointerToString(reinterpret_cast<void*>(0x1f0)), "0x1f0"},
        {std::to_string(true), "true"},
        {std::to_string('z'), "z"},
        {std::to_string(static_cast<void*>(nullptr)), "nullptr"},
        {std::string(1, integerToChar(7)), "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(Strlib, TextToNumbers) {
    // Radix 8, 10 and 16 are taken literally, so "010" is 8 in octal and 10 in decimal. In the
    // rows with radix 2, 3 and 7 the prefix of the text decides instead: "0x1F" is hexadecimal 31,
    // "017" is octal 1*8+7 = 15, and "17" is plain 17.
    const struct {
        const char* text;
        int radix;
        // A long, so one expected value serves both the int and the long conversion.
        long expected;
    } integers[] = {
        {"  42 ", 10, 42}, {"-7", 10, -7}, {"+7", 10, 7},   {"ff", 16, 255},
        {"FF", 16, 255},   {"010", 8, 8},  {"010", 10, 10}, {"0x1F", 2, 31},
        {"017", 3, 15},    {"17", 3, 17},  {"0X10", 7, 16}, {"2147483647", 10, 2147483647},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stringToInteger(c.text, c.radix), c.expected);
        EXPECT_EQ(stringToLong(c.text, c.radix), c.expected);
        EXPECT_TRUE(stringIsInteger(c.text, c.radix));
        EXPECT_TRUE(stringIsLong(c.text, c.radix));
    }
    EXPECT_EQ(stringToLong("99999999999", 10), 99999999999L);
    // 99999999999 exceeds the int maximum of 2147483647 and must be refused, not wrapped or
    // clamped. The twenty nines below exceed a 64-bit long in the same way.
    EXPECT_FALSE(stringIsInteger("99999999999", 10));
    EXPECT_TRUE(stringIsLong("99999999999", 10));
    EXPECT_FALSE(stringIsLong("99999999999999999999", 10));
    EXPECT_EQ(charToInteger('9'), 9);

    EXPECT_EQ(stringToReal("3.5"), 3.5);
    // Whitespace on either side is accepted, a trailing newline included.
    EXPECT_EQ(stringToDouble(" -2e3\n"), -2000.0);
    EXPECT_TRUE(stringIsReal(".5"));
    EXPECT_TRUE(stringIsDouble("7"));
    // "1e999" is well formed but too large for a double, so it counts as no number. "3.5x" and "1
    // 2" start with a valid number, which must not be enough.
    for (const char* text : {"", "3.5x", "1 2", "abc", "1e999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(stringIsReal(text));
        EXPECT_FALSE(stringIsInteger(text, 10));
    }
}

TEST(Strlib, TextToBoolAndChar) {
    EXPECT_TRUE(stringToBool("1"));
    EXPECT_TRUE(stringToBool("true"));
    // Blanks around the words are accepted, but not around the digits: " 1 " raises an error in
    // the message table below.
    EXPECT_TRUE(stringToBool(" true "));
    EXPECT_FALSE(stringToBool(" false"));
    EXPECT_FALSE(stringToBool("0"));
    // stob and stoc are not standard functions; the library adds them to namespace std beside stoi
    // and its relatives.
    EXPECT_TRUE(std::stob("true"));
    EXPECT_TRUE(stringIsBool("false"));
    // The test is stricter than the conversion: stringToBool accepts "1" and " true ", so a false
    // answer here doesn't mean that converting would fail.
    EXPECT_FALSE(stringIsBool("1"));
    EXPECT_FALSE(stringIsBool(" true"));
    EXPECT_EQ(stringToChar(" x "), 'x');
    EXPECT_EQ(std::stoc("\ty"), 'y');
}

TEST(Strlib, ParseAndRangeMessages) {
    // Messages quote the text as given, blanks included. The wording differs between functions and
    // is fixed as it stands: the long message has no colon, and stringToDouble reports as
    // stringToReal. The byte \xE9 shows as -23 because char is signed here: 233 - 256 = -23.
    const struct {
        // Delayed, so that the error arises inside messageOf and not while the table is built.
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {[] { stringToInteger("4 2", 10); }, "stringToInteger: Illegal integer format: \"4 2\""},
        {[] { stringToInteger("", 10); }, "stringToInteger: Illegal integer format: \"\""},
        {[] { stringToInteger(" 12x ", 10); },
         "stringToInteger: Illegal integer format: \" 12x \""},
        {[] { stringToInteger("99999999999", 10); },
         "stringToInteger: Illegal integer format: \"99999999999\""},
        {[] { stringToInteger("12", 0); }, "stringToInteger: Illegal radix: 0"},
        {[] { stringToLong("x", 10); }, "stringToLong: Illegal long format \"x\""},
        {[] { stringToLong("1", -2); }, "stringToLong: Illegal radix: -2"},
        {[] { stringIsInteger("1", 0); }, "stringIsInteger: Illegal radix: 0"},
        {[] { stringIsLong("1", 0); }, "stringIsLong: Illegal radix: 0"},
        {[] { integerToString(1, 0); }, "integerToString: Illegal radix: 0"},
        {[] { longToString(1, -1); }, "longToString: Illegal radix: -1"},
        {[] { stringToReal("3.5x"); }, "stringToReal: Illegal floating-point format (3.5x)"},
        {[] { stringToDouble(" "); }, "stringToReal: Illegal floating-point format ( )"},
        {[] { stringToBool("yes"); }, "stringToBool: Illegal bool format (yes)"},
        {[] { stringToBool(" 1 "); }, "stringToBool: Illegal bool format ( 1 )"},
        {[] { stringToChar("xy"); },
         "stringToChar: string must contain exactly 1 non-whitespace character"},
        {[] { stringToChar("   "); },
         "stringToChar: string must contain exactly 1 non-whitespace character"},
        {[] { charToInteger('a'); },
         "charToInteger: character is not numeric: 'a' (ASCII value 97)"},
        {[] { charToInteger('\xE9'); },
         "charToInteger: character is not numeric: '\xE9' (ASCII value -23)"},
        {[] { integerToChar(10); }, "integerToChar: number must be between 0-9: 10"},
        {[] { integerToChar(-1); }, "integerToChar: number must be between 0-9: -1"},
        {[] { urlDecode("a/b"); }, "urlDecode: Unexpected character in string: 47 (/)"},
        {[] { urlDecode("\xC3"); }, "urlDecode: Unexpected character in string: -61 (\xC3)"},
        {[] { urlDecode("%4"); }, "urlDecode: Invalid percent-encoding"},
        {[] { urlDecode("%zz"); }, "urlDecode: Invalid percent-encoding"},
        {[] { urlDecode("ab%"); }, "urlDecode: Invalid percent-encoding"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.call), c.expected);
    }
}

TEST(Strlib, TestsAndSearches) {
    EXPECT_TRUE(startsWith("abc", 'a'));
    // Empty text has no first character to look at.
    EXPECT_FALSE(startsWith("", 'a'));
    EXPECT_TRUE(endsWith("abc", 'c'));
    EXPECT_FALSE(endsWith("", 'c'));
    // The empty string is a prefix, suffix and substring of any text, even of an empty one.
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_TRUE(startsWith("abc", "ab"));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_TRUE(endsWith("", ""));
    // The suffix is longer than the text; subtracting the unsigned lengths without a check would
    // wrap to a huge position.
    EXPECT_FALSE(endsWith("c", "bc"));
    EXPECT_TRUE(equalsIgnoreCase("HeLLo1", "hello1"));
    EXPECT_FALSE(equalsIgnoreCase("hello", "hell"));
    EXPECT_FALSE(equalsIgnoreCase("\xC3\x89", "\xC3\xA9")); // non-ASCII letters keep their case
    EXPECT_TRUE(stringContains("abc", 'b'));
    EXPECT_TRUE(stringContains("abc", ""));
    EXPECT_FALSE(stringContains("abc", "cb"));

    // A negative start finds nothing in a forward search, but in a backward one it means from the
    // end. A start past the end also finds nothing forward, while backward it acts as the last
    // position. The start limits where a match begins: searching "abcabc" backward for "bc" from 3
    // skips the match at 4 and returns 1.
    const struct {
        int actual;
        int expected;
    } positions[] = {
        {stringIndexOf("a.b.c", '.', 2), 3},       {stringIndexOf("a.b.c", '.', 0), 1},
        {stringIndexOf("abc", 'x', 0), -1},        {stringIndexOf("abc", 'a', -1), -1},
        {stringIndexOf("abc", 'a', 9), -1},        {stringIndexOf("abcabc", "bc", 2), 4},
        {stringIndexOf("abc", "", 0), 0},          {stringLastIndexOf("a.b.c", '.', -1), 3},
        {stringLastIndexOf("a.b.c", '.', 2), 1},   {stringLastIndexOf("a.b.c", '.', 5), 3},
        {stringLastIndexOf("a.b.c", '.', 0), -1},  {stringLastIndexOf("abcabc", "bc", -1), 4},
        {stringLastIndexOf("abcabc", "bc", 3), 1}, {stringLastIndexOf("abc", "x", -1), -1},
    };
    for (const auto& p : positions) {
        EXPECT_EQ(p.actual, p.expected);
    }
}

TEST(Strlib, CaseTrimAndPad) {
    EXPECT_EQ(toLowerCase("AbC-\xC3\x89"), "abc-\xC3\x89");
    EXPECT_EQ(toUpperCase("aBc-\xC3\xA9"), "ABC-\xC3\xA9");
    EXPECT_EQ(toUpperCase('q'), 'Q');
    // '[' comes directly after 'Z' in ASCII, so a range check that reaches one too far would
    // change it.
    EXPECT_EQ(toLowerCase('['), '[');
    std::string s = "MiXeD";
    // The in-place checks run in sequence on one string, each starting from the result before it.
    toLowerCaseInPlace(s);
    EXPECT_EQ(s, "mixed");
    toUpperCaseInPlace(s);
    EXPECT_EQ(s, "MIXED");

    // All six ASCII whitespace characters stand on both sides, and the blank between a and b must
    // survive.
    const std::string padded = " \t\v\f\r\n a b \n\r\f\v\t ";
    EXPECT_EQ(trim(padded), "a b");
    EXPECT_EQ(trimStart(padded), "a b \n\r\f\v\t ");
    EXPECT_EQ(trimEnd(padded), " \t\v\f\r\n a b");
    // Text made only of blanks has no character to stop at, so both ends must meet without running
    // past each other.
    EXPECT_EQ(trim(" \t\n "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\xA0x\xA0"), "\xA0x\xA0"); // only ASCII whitespace is trimmed
    s = padded;
    trimInPlace(s);
    EXPECT_EQ(s, "a b");
    s = "  x  ";
    trimStartInPlace(s);
    EXPECT_EQ(s, "x  ");
    trimEndInPlace(s);
    EXPECT_EQ(s, "x");

    // The number is the total width, not the count of fill characters. Longer text is returned
    // uncut, and a negative width changes nothing.
    EXPECT_EQ(padLeft("7", 3, '0'), "007");
    EXPECT_EQ(padLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(padLeft("7", 3), "  7");
    EXPECT_EQ(padRight("7", 3, '.'), "7..");
    EXPECT_EQ(padRight("abc", -1, '.'), "abc");
}

TEST(Strlib, SplitAndJoin) {
    // An empty piece survives at the front or in the middle but not at the end: "a,b," gives two
    // pieces and "," gives one. Delimiters are taken from the left, so "a:::b" leaves ":b". An
    // empty delimiter leaves the text whole, and empty text gives no pieces.
    const struct {
        const char* text;
        const char* delimiter;
        // The number of cuts, not of pieces: 1 turns "a,b,c" into "a" and "b,c", 0 makes no cut,
        // and -1 sets no limit.
        int limit;
        Vector<std::string> expected;
    } cases[] = {
        {"a,b,c", ",", -1, pieces({"a", "b", "c"})},
        {"a,,b", ",", -1, pieces({"a", "", "b"})},
        {",a", ",", -1, pieces({"", "a"})},
        {"a,b,", ",", -1, pieces({"a", "b"})},
        {",", ",", -1, pieces({""})},
        {"", ",", -1, pieces({})},
        {"a::b", "::", -1, pieces({"a", "b"})},
        {"a:::b", "::", -1, pieces({"a", ":b"})},
        {"a,b,c", ",", 1, pieces({"a", "b,c"})},
        {"a,b,c", ",", 0, pieces({"a,b,c"})},
        {"a,b,c", ",", 5, pieces({"a", "b", "c"})},
        {"abc", "", -1, pieces({"abc"})},
        {"", "", -1, pieces({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
        // Compared as bracketed text, so a mismatch shows where an empty piece is missing.
        EXPECT_EQ(showLines(stringSplit(c.text, c.delimiter, c.limit)), showLines(c.expected));
    }
    EXPECT_EQ(showLines(stringSplit("a b  c", ' ')), showLines(pieces({"a", "b", "", "c"})));
    EXPECT_EQ(showLines(stringSplit("a b c", ' ', 1)), showLines(pieces({"a", "b c"})));

    EXPECT_EQ(stringJoin(pieces({"a", "b", "c"}), ", "), "a, b, c");
    EXPECT_EQ(stringJoin(pieces({"x"}), ", "), "x");
    EXPECT_EQ(stringJoin(pieces({}), ", "), "");
    // Joining can't be undone in this case: splitting a lone delimiter gives one empty piece, not
    // two.
    EXPECT_EQ(stringJoin(pieces({"", ""}), '/'), "/");
}

TEST(Strlib, Replace) {
    // Inserted text isn't searched again. Otherwise replacing "a" with "aa" would never end;
    // instead "aaa" becomes six letters with a count of 3. An empty search string matches nothing.
    const struct {
        const char* text;
        const char* old;
        const char* replacement;
        // Both 0 and -1 mean unlimited, unlike in stringSplit, where 0 means no cut at all.
        int limit;
        const char* expected;
        // Replacements made, which only the in-place variant returns.
        int count;
    } cases[] = {
        {"aaa", "a", "aa", -1, "aaaaaa", 3}, {"a.b.c", ".", "/", 1, "a/b.c", 1},
        {"a.b.c", ".", "/", 0, "a/b/c", 2},  {"a.b.c", ".", "", -1, "abc", 2},
        {"abab", "ab", "b", -1, "bb", 2},    {"xyz", "q", "r", -1, "xyz", 0},
        {"xyz", "", "r", -1, "xyz", 0},      {"", "a", "b", -1, "", 0},
        {"aaaa", "aa", "a", 5, "aa", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.old);
        EXPECT_EQ(stringReplace(c.text, c.old, c.replacement, c.limit), c.expected);
        // A fresh copy, as the call changes its argument and the row is used again for comparing.
        std::string inPlace = c.text;
        EXPECT_EQ(stringReplaceInPlace(inPlace, c.old, c.replacement, c.limit), c.count);
        EXPECT_EQ(inPlace, c.expected);
    }
    EXPECT_EQ(stringReplace("a.b.c", '.', '/', 1), "a/b.c");
    EXPECT_EQ(stringReplace("a.b.c", '.', '/'), "a/b/c");
    std::string chars = "x-y-z-";
    // The limit stops after two of the three dashes, and the return value tells how many were
    // replaced.
    EXPECT_EQ(stringReplaceInPlace(chars, '-', '+', 2), 2);
    EXPECT_EQ(chars, "x+y+z-");
    EXPECT_EQ(stringReplaceInPlace(chars, '?', '!', -1), 0);
}

TEST(Strlib, HtmlAndUrlCodecs) {
    // The apostrophe is left as it is, while both kinds of angle bracket, the double quote and the
    // ampersand are encoded.
    EXPECT_EQ(htmlEncode("<a href=\"x\">Tom & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry's&lt;/a&gt;");
    // Decoding is a single pass. Handling &amp; first and &lt; afterwards would decode twice and
    // yield "<".
    EXPECT_EQ(htmlDecode("&amp;lt;"), "&lt;");
    // &apos; stays, since the encoder never produces it, and an ampersand that starts no known
    // entity is kept.
    EXPECT_EQ(htmlDecode("&lt;&gt;&quot;&amp;&apos;&"), "<>\"&&apos;&");
    // Texts that already look encoded must survive as well: "&lt;<" is encoded as "&amp;lt;&lt;",
    // which decodes back to the input.
    for (const char* text : {"", "&&amp;", "&lt;<", "\"q\" & 'a' <b>", "&quot;&amp;quot;"}) {
        EXPECT_EQ(htmlDecode(htmlEncode(text)), text);
    }

    EXPECT_EQ(urlEncode("a b/\xC3\xA9"), "a+b%2F%C3%A9");
    // A space is written as "+", so a real plus needs %2B to stay distinct. Small values keep two
    // hex digits, as in %01, because the decoder expects exactly two.
    EXPECT_EQ(urlEncode("Az09-_.~*+%\x01\xFF"), "Az09-_.~*%2B%25%01%FF");
    EXPECT_EQ(urlDecode("a+b%2F%C3%A9"), "a b/\xC3\xA9");
    // Lowercase hex digits are accepted, although the encoder writes uppercase.
    EXPECT_EQ(urlDecode("a%2fb+c"), "a/b c");
    // Built with a length, because the literal "\0" would convert to an empty string.
    EXPECT_EQ(urlDecode("%00"), std::string(1, '\0'));

    std::string s = "x y";
    urlEncodeInPlace(s);
    EXPECT_EQ(s, "x+y");
    urlDecodeInPlace(s);
    EXPECT_EQ(s, "x y");
    s = "ok%2";
    EXPECT_THROW(urlDecodeInPlace(s), ErrorException);
    // A failed decode leaves the argument untouched, even though "ok" before the broken sequence
    // was valid.
    EXPECT_EQ(s, "ok%2");
}
