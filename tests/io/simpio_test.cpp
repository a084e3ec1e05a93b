/*
 * Feeds typed lines to the console input functions through ConsoleCapture and compares the
 * returned value, the prompts on the output stream and the complaints on the error stream. Where a
 * line may be rejected, a second line that is surely accepted follows it, so a rejection shows as
 * the second value plus one complaint. Without that second line the function would run into the
 * end of input, which raises an error; the last test does this on purpose.
 */
#include "io/simpio.h"

#include "collections/errormessage.h"
#include "consolecapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

// A space is added only when the text is not empty and does not already end in white space; a tab
// or line break counts as well as a blank.
TEST(Simpio, AppendSpace) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},           {"Number?", "Number? "}, {"Number? ", "Number? "},
        {"Go:\t", "Go:\t"}, {"x\n", "x\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        appendSpace(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(Simpio, IntegerLines) {
    struct Case {
        const char* line;
        bool accepted;
        int value;
    } cases[] = {
        {"42", true, 42},
        {"  42 \t", true, 42},
        {"+7", true, 7},
        {"-13", true, -13},
        {"2147483647", true, 2147483647},
        {"4 2", false, 0},
        {"4.0", false, 0},
        {"0x1A", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"2147483648", false, 0},
        {"12abc", false, 0},
    };
    for (const Case& c : cases) {
        ConsoleCapture console(std::string(c.line) + "\n5\n");
        EXPECT_EQ(getInteger("n?"), c.accepted ? c.value : 5) << c.line;
        // Comparing the whole error text also shows that a bad line draws exactly one complaint.
        EXPECT_EQ(console.err(), c.accepted ? "" : "Illegal integer format. Try again.\n")
            << c.line;
    }
}

TEST(Simpio, RealLines) {
    struct Case {
        const char* line;
        bool accepted;
        double value;
    } cases[] = {
        {"3", true, 3},    {"-0.5", true, -0.5}, {"1e3", true, 1000}, {" 2.5 ", true, 2.5},
        {"3 x", false, 0}, {"", false, 0},       {"1,5", false, 0},   {"e", false, 0},
    };
    for (const Case& c : cases) {
        ConsoleCapture console(std::string(c.line) + "\n9\n");
        EXPECT_DOUBLE_EQ(getReal("x?"), c.accepted ? c.value : 9) << c.line;
        EXPECT_EQ(console.err(), c.accepted ? "" : "Illegal numeric format. Try again.\n")
            << c.line;
    }
}

TEST(Simpio, CharAndYesOrNoLines) {
    struct Case {
        const char* line;
        bool accepted;
        char value;
    } chars[] = {
        {"a", true, 'a'}, {" ", true, ' '}, {"ab", false, 0}, {" a", false, 0}, {"", false, 0}};
    for (const Case& c : chars) {
        ConsoleCapture console(std::string(c.line) + "\nz\n");
        EXPECT_EQ(getChar(), c.accepted ? c.value : 'z') << c.line;
        EXPECT_EQ(console.err(), c.accepted ? "" : "You must type a single character. Try again.\n")
            << c.line;
    }

    struct Answer {
        const char* line;
        const char* defaultValue;
        bool accepted;
        // The first character alone decides, in either case, so "nope" is no and "y2" is yes, but
        // a leading blank is not skipped. The default stands in for an empty line and is judged by
        // the same rule: "No" gives false, and "x" is rejected as if it had been typed.
        bool value;
    } answers[] = {
        {"Yes", "", true, true}, {"nope", "", true, false}, {"y2", "", true, true},
        {"N", "", true, false},  {" y", "", false, false},  {"maybe", "", false, false},
        {"", "y", true, true},   {"", "No", true, false},   {"", "", false, false},
        {"", "x", false, false},
    };
    for (const Answer& a : answers) {
        // A rejected line is followed by "n", so the answer is then false.
        ConsoleCapture console(std::string(a.line) + "\nn\n");
        EXPECT_EQ(getYesOrNo("Go?", "", a.defaultValue), a.value) << a.line;
        // An accepted "N" and a rejected line both return false, so the error text is what tells
        // them apart.
        EXPECT_EQ(console.err(),
                  a.accepted ? "" : "Please type a word that starts with 'Y' or 'N'.\n")
            << a.line;
    }
}

TEST(Simpio, EmptyPromptShowsDefaultOnlyAfterRejection) {
    struct Case {
        // The check of the returned value sits inside the call, because the functions return
        // different types.
        std::function<void()> ask;
        const char* input;
        const char* out;
        const char* err;
    } cases[] = {
        {[] { EXPECT_EQ(getInteger(), 12); }, "abc\n12\n",
         "Enter an integer: ", "Illegal integer format. Try again.\n"},
        {[] { EXPECT_EQ(getReal(), 1.5); }, "x\n1.5\n",
         "Enter a number: ", "Illegal numeric format. Try again.\n"},
        {[] { EXPECT_EQ(getChar(), 'c'); }, "cc\nc\n",
         "Enter a character: ", "You must type a single character. Try again.\n"},
        {[] { EXPECT_TRUE(getYesOrNo()); }, "?\ny\n",
         "Try again: ", "Please type a word that starts with 'Y' or 'N'.\n"},
        {[] { EXPECT_EQ(getInteger("", "Digits!"), 3); }, "x\ny\n3\n",
         "Enter an integer: Enter an integer: ", "Digits!\nDigits!\n"},
        {[] { EXPECT_EQ(getInteger("Number? ", "Digits!"), 3); }, "x\n3\n", "Number? Number? ",
         "Digits!\n"},
        {[] { EXPECT_EQ(getDouble("v"), 2.0); }, "2\n", "v ", ""},
    };
    for (const Case& c : cases) {
        ConsoleCapture console(c.input);
        c.ask();
        EXPECT_EQ(console.out(), c.out) << c.input;
        EXPECT_EQ(console.err(), c.err) << c.input;
    }
}

TEST(Simpio, Between) {
    {
        // 5 is an integer but out of range, "zz" is no integer, and 2 is accepted: three reads,
        // three prompts, and a different complaint for each of the two failures.
        ConsoleCapture console("5\nzz\n2\n");
        EXPECT_EQ(getIntegerBetween("Pick:", 1, 3), 2);
        EXPECT_EQ(console.out(), "Pick: Pick: Pick: ");
        EXPECT_EQ(console.err(), "Please type a value between 1 and 3.\n"
                                 "Illegal integer format. Try again.\n");
    }
    {
        // Both bounds belong to the range, so a minimum equal to the maximum leaves one valid
        // value. Unlike getInteger, an empty prompt stays silent even after a rejection.
        ConsoleCapture console("3\n-1\n1\n");
        EXPECT_EQ(getIntegerBetween("", -1, -1), -1);
        EXPECT_EQ(console.out(), "");
        EXPECT_EQ(console.err(), "Please type a value between -1 and -1.\n");
    }
    {
        // 0.5 equals the lower bound and is accepted. The upper bound 2.0 appears in the message
        // as "2".
        ConsoleCapture console("2.5\n0.5\n");
        EXPECT_DOUBLE_EQ(getRealBetween("r", 0.5, 2.0), 0.5);
        EXPECT_EQ(console.err(), "Please type a value between 0.5 and 2.\n");
        EXPECT_EQ(console.out(), "r r ");
    }
    {
        ConsoleCapture console("2\n");
        EXPECT_DOUBLE_EQ(getDoubleBetween("r", 2, 2), 2);
    }
}

TEST(Simpio, GetLine) {
    {
        // The blanks around the text survive, since a line is handed over as typed.
        ConsoleCapture console("  as typed  \nsecond\n");
        EXPECT_EQ(getLine("Name:"), "  as typed  ");
        std::string line;
        getLine("", line);
        EXPECT_EQ(line, "second");
        EXPECT_EQ(console.out(), "Name: ");
    }
    std::istringstream input("one\n");
    std::string line = "kept";
    getLine(input, line);
    EXPECT_EQ(line, "one");
    // At the end of the stream the call raises an error and leaves the variable with its earlier
    // content.
    EXPECT_EQ(messageOf([&] { getLine(input, line); }),
              "getLine: End of input reached while waiting for line.");
    EXPECT_EQ(line, "one");
}

TEST(Simpio, EndOfInput) {
    struct Case {
        std::function<void()> ask;
        const char* message;
    } cases[] = {
        {[] { getInteger(); }, "getInteger: End of input reached while waiting for integer value."},
        {[] { getReal(); }, "getReal: End of input reached while waiting for real value."},
        {[] { getChar(); }, "getChar: End of input reached while waiting for character value."},
        {[] { getYesOrNo(); }, "getYesOrNo: End of input reached while waiting for yes/no value."},
        {[] {
             getLine("x");
             getLine("x");
         },
         "getLine: End of input reached while waiting for line."},
        {[] { getIntegerBetween("", 1, 2); },
         "getInteger: End of input reached while waiting for integer value."},
    };
    for (const Case& c : cases) {
        ConsoleCapture console("bad\n");
        EXPECT_EQ(messageOf(c.ask), c.message);
    }
}
