/*
 * Checks the expectation macros by running each one inside a callable and comparing the text of
 * the failure it throws. failureOf turns a check into that text, and atLine adds the line prefix
 * that the macros put in front, so the table of cases can compare whole messages. The remaining
 * tests cover the cutting of long values, the evaluation of operands and the exceptions that the
 * error checks let through.
 */
#include "testing/expectations.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// What a check throws, or "" when it passes.
std::string failureOf(const std::function<void()>& check) {
    // Only a failed check is turned into text; an exception of another type leaves this function
    // and reaches gtest.
    try {
        check();
    } catch (const TestFailedException& ex) {
        return ex.what();
    }
    return "";
}

std::string atLine(int line, const std::string& message) {
    return "Line " + std::to_string(line) + ": " + message;
}

void noError() {}

} // namespace

TEST(Expectations, DoFailNamesTheLineUnlessZero) {
    EXPECT_EQ(failureOf([] { doFail("oops", 0); }), "oops");
    EXPECT_EQ(failureOf([] { doFail("oops", 12); }), "Line 12: oops");
    EXPECT_EQ(failureOf([] { doExpect(false, "no", 3); }), "Line 3: no");
    EXPECT_EQ(failureOf([] { doExpect(true, "no", 3); }), "");
    // Code that catches std::logic_error therefore catches failed checks too.
    EXPECT_THROW(doFail("x", 1), std::logic_error);
}

TEST(Expectations, FailureMessages) {
    // The macros quote their operands as written, so the names orientation, picture and shown are
    // part of the expected messages.
    const int orientation = 2;
    // The line breaks show two ways of printing: EXPECT quotes the source text, with the escape as
    // typed, while EXPECT_EQUAL prints the value, with each line break as \x0a.
    const std::string picture = "  a\nA   B\n  b\n";
    const std::string shown = "ab";
    const std::string indent(16, ' ');
    // Each check and its __LINE__ stay on one line, so the formatter must not wrap them.
    // clang-format off
    const struct {
        int line;
        std::function<void()> check;
        // Without the line prefix, which atLine adds in the loop below.
        std::string message;
    } cases[] = {
        {__LINE__, [] { EXPECT(1 + 1 == 3); }, "EXPECT failed: 1 + 1 == 3 is not true."},
        {__LINE__, [&] { EXPECT("  a\nA" == picture); }, R"(EXPECT failed: "  a\nA" == picture is not true.)"},
        {__LINE__, [] { EXPECT(std::pair<int, int>(1, 2) == std::make_pair(2, 1)); }, "EXPECT failed: std::pair<int, int>(1, 2) == std::make_pair(2, 1) is not true."},
        {__LINE__, [&] { EXPECT_EQUAL(3, orientation); }, "EXPECT_EQUAL failed: 3 != orientation\n" + indent + "3 = 3\n" + indent + "orientation = 2"},
        {__LINE__, [&] { EXPECT_EQUAL(shown, "abc"); }, "EXPECT_EQUAL failed: shown != \"abc\"\n" + indent + "shown = \"ab\"\n" + indent + "\"abc\" = \"abc\""},
        {__LINE__, [&] { EXPECT_EQUAL(picture, ""); }, "EXPECT_EQUAL failed: picture != \"\"\n" + indent + R"(picture = "  a\x0aA   B\x0a  b\x0a")" + "\n" + indent + "\"\" = \"\""},
        {__LINE__, [] { EXPECT_EQUAL(2.5, 2); }, "EXPECT_EQUAL failed: 2.5 != 2\n" + indent + "2.5 = 2.5\n" + indent + "2 = 2"},
        {__LINE__, [] { EXPECT_ERROR(noError()); }, "EXPECT_ERROR failed: noError() did not raise an error."},
        {__LINE__, [] { EXPECT_NO_ERROR(error("boom")); }, "EXPECT_NO_ERROR failed: error(\"boom\") raised an error.\n" + indent + "Error: boom"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.check), atLine(c.line, c.message));
    }
}

TEST(Expectations, PassingChecksReturn) {
    const std::string text = "x";
    // Operands of different types compare by value: a string with a literal on either side, an int
    // with a long, a double with an int.
    const std::function<void()> checks[] = {
        [] { EXPECT(true); },
        [&] { EXPECT(text == "x"); },
        [&] { EXPECT_EQUAL(text, "x"); },
        [&] { EXPECT_EQUAL("x", text); },
        [] { EXPECT_EQUAL(2, 2L); },
        [] { EXPECT_EQUAL(2.0, 2); },
        [] { EXPECT_ERROR(error("expected")); },
        [] { EXPECT_NO_ERROR(noError()); },
    };
    for (const auto& check : checks) {
        EXPECT_EQ(failureOf(check), "");
    }
}

// A quoted value shorter than 300 characters is shown whole; a longer one is
// cut to its first 300 and " ..." follows.
TEST(Expectations, LongValuesAreAbbreviated) {
    // The limit counts the quotes. 297 characters make 299 and are shown whole; 298 make exactly
    // 300, so the closing quote survives but the dots still follow; 299 make 301, and the cut
    // takes the closing quote.
    const struct {
        size_t length;
        std::string shown;
    } cases[] = {
        {297, "\"" + std::string(297, 'v') + "\""},
        {298, "\"" + std::string(298, 'v') + "\" ..."},
        {299, "\"" + std::string(299, 'v') + " ..."},
    };
    for (const auto& c : cases) {
        const std::string value(c.length, 'v');
        std::string message = failureOf([&] { EXPECT_EQUAL(value, ""); });
        // The line breaks at both ends make the search match the whole line, so a value cut too
        // late or too early is not found.
        std::string firstValueLine = "\n" + std::string(16, ' ') + "value = " + c.shown + "\n";
        EXPECT_NE(message.find(firstValueLine), std::string::npos) << message;
    }
}

TEST(Expectations, OperandsEvaluatedOnceInOrder) {
    std::string order;
    // Returning 0 lets the comparisons pass, while the added character records when and how often
    // an operand was evaluated.
    auto mark = [&](char step) {
        order += step;
        return 0;
    };
    EXPECT_EQ(failureOf([&] { EXPECT_EQUAL(mark('1'), mark('2')); }), "");
    EXPECT_EQ(failureOf([&] { EXPECT(mark('3') == 0); }), "");
    // The preprocessor sees two arguments here, so the macro has to accept a comma in its
    // expression; mark('4') then runs before the error is raised.
    EXPECT_EQ(failureOf([&] { EXPECT_ERROR(mark('4'), error("x")); }), "");
    EXPECT_EQ(failureOf([&] { EXPECT_NO_ERROR(mark('5')); }), "");
    // An operand evaluated twice would show as a repeated digit, such as "112345".
    EXPECT_EQ(order, "12345");
}

// Only ErrorException counts as an error: anything else, a failed check
// included, goes on to whoever runs the test.
TEST(Expectations, ErrorChecksPassOtherExceptionsOn) {
    EXPECT_THROW(EXPECT_ERROR(throw std::runtime_error("other")), std::runtime_error);
    EXPECT_THROW(EXPECT_NO_ERROR(throw std::runtime_error("other")), std::runtime_error);
    // The inner failure arrives with its own text: EXPECT_NO_ERROR does not reword it, and
    // EXPECT_ERROR does not take it for the error it waits for.
    EXPECT_EQ(failureOf([] { EXPECT_NO_ERROR(doFail("inner", 0)); }), "inner");
    EXPECT_EQ(failureOf([] { EXPECT_ERROR(doFail("inner", 0)); }), "inner");
}
