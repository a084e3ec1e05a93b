// Runs runner_report's tests through the test runner in a child process and
// checks its whole standard output: every outcome, both groups, the menu, the
// colours without the console and the plain labels with it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/childprocess.h"

namespace {

using childprocess::ChildResult;

// Each string constant below is built at startup in the order of definition: the colours read this
// one, the outcomes read the colours, and the expected reports read the outcomes. Moving one above
// what it reads would use a string that is not yet constructed.
const std::string ESC = "\033";

std::string programPath(const std::string& name) {
    return std::string(TOLVANE_PROGRAMS_DIR) + "/" + name;
}

struct Outcome {
    int line;
    std::string field; // the name cut or filled to its field, with "... "
    std::string label;
    std::string color;
    std::string detail;
    std::string written = ""; // what the test body prints
};

// Failed expectations and exceptions share this red; only the label tells them apart. The colour
// code comes before the bold one, and the comparison is exact, so the order matters.
const std::string EXCEPTION_COLOR = ESC + "[31m" + ESC + "[1m";
const std::string PASS_COLOR = ESC + "[32m" + ESC + "[1m";
const std::string LEAK_COLOR = ESC + "[33m" + ESC + "[1m";

// The rows stand in the order in which runner_report.cpp defines its tests, since the report is
// compared as a whole. A field is 28 characters and a space: "throws a standard exception" has 27
// letters and spaces, so it is cut to 25 and gets three dots, while shorter names are filled up
// with dots.
const std::vector<Outcome> OUTCOMES = {
    {45, "passes...................... ", "Correct", PASS_COLOR, ""},
    {49, "EXPECT fails................ ", "Incorrect", EXCEPTION_COLOR,
     "    Line 50: EXPECT failed: quietly() > 2 is not true.\n"},
    {53, "EXPECT_EQUAL fails.......... ", "Incorrect", EXCEPTION_COLOR,
     "    Line 54: EXPECT_EQUAL failed: std::string(\"a<b & c\") != \"abc\"\n"
     "                    std::string(\"a<b & c\") = \"a<b & c\"\n"
     "                    \"abc\" = \"abc\"\n"},
    {57, "EXPECT_ERROR fails.......... ", "Incorrect", EXCEPTION_COLOR,
     "    Line 58: EXPECT_ERROR failed: quietly() did not raise an error.\n"},
    {61, "EXPECT_NO_ERROR fails....... ", "Incorrect", EXCEPTION_COLOR,
     "    Line 62: EXPECT_NO_ERROR failed: error(\"boom\") raised an error.\n"
     "                    Error: boom\n"},
    {65, "calls error................. ", "Exception", EXCEPTION_COLOR,
     "    Test failed due to the program triggering an ErrorException.\n"
     "    \n"
     "    This means that the test did not fail because of a call\n"
     "    to EXPECT() or EXPECT_ERROR() failing, but rather because\n"
     "    some code explicitly called the error() function.\n"
     "    \n"
     "    Error: boom\n"},
    {69, "throws a standard excepti... ", "Exception", EXCEPTION_COLOR,
     "    Test failed due to the program triggering an exception.\n"
     "    \n"
     "    This means that the test did not fail because of a call\n"
     "    to EXPECT() or an EXPECT_ERROR() failing, but rather because\n"
     "    some code - probably an internal C++ library - triggered\n"
     "    an error.\n"
     "    \n"
     "    Error: index 9\n"},
    {73, "throws an int............... ", "Exception", EXCEPTION_COLOR,
     "    Test failed due to the program triggering an unknown type\n"
     "    of exception. \n"
     "    \n"
     "    This means that the test did not fail because of a call\n"
     "    to EXPECT() or an EXPECT_ERROR() failing, but rather because\n"
     "    some code triggered an error whose format we couldn't\n"
     "    recognize.\n"
     "    \n"},
    {77, "leaks....................... ", "Leak", LEAK_COLOR,
     "    made two\n"
     "    Test had allocation count mismatch with these types:\n"
     "        Counted: Leaked 2 objects.\n"},
    {83, "deletes once too often...... ", "Leak", LEAK_COLOR,
     "    \n"
     "    Test had allocation count mismatch with these types:\n"
     "        Counted: Deallocated 1 more object than allocated.\n"},
    {87, "a name of thirty characte... ", "Correct", PASS_COLOR, "", "written"},
    {91, "adds details................ ", "Correct", PASS_COLOR, "    first\n    \n    third\n"},
};

// Builds the report of one group from all the outcomes, since every test belongs to both the group
// of its type and the group of its file.
std::string groupReport(const std::string& group, bool colored) {
    std::string report = "\n[SimpleTest] ---- Tests from " + group + " -----\n";
    for (const Outcome& outcome : OUTCOMES) {
        std::string number = std::to_string(outcome.line);
        // The group by type has to name the file, as in "runner_report.cpp:45"; the group by file
        // gives just the line, padded to three places, as in "line  45". The subtraction is
        // unsigned, so a line number may have at most three digits.
        std::string where = group == "PROVIDED_TEST"
                                ? "runner_report.cpp:" + number
                                : "line " + std::string(3 - number.size(), ' ') + number;
        std::string label = colored ? outcome.color + outcome.label + ESC + "[0m" : outcome.label;
        // What a test body prints lands between its name and the " =  ", because the runner writes
        // the name before running the test and the label after it: "a name of thirty characte...
        // written =  Correct".
        report += "[SimpleTest] starting (PROVIDED_TEST, " + where + ") " + outcome.field +
                  outcome.written + " =  " + label + "\n" + outcome.detail;
    }
    return report;
}

// Three of the twelve outcomes are "Correct", and running both groups counts each test twice,
// hence 6 of 24; a leak does not count as passed. These numbers are not derived from the table, so
// a new row needs them changed as well.
const std::string SCORE_ALL = "You passed 6 of 24 tests. \n\n";
const std::string SCORE_ONE_GROUP = "You passed 3 of 12 tests. \n\n";
const std::string MENU = "\n"
                         "Tests are grouped by filename or by type.\n"
                         "Select the test groups you wish to run:\n"
                         "----------------------------------------\n"
                         "  0) None\n"
                         "  1) From PROVIDED_TEST\n"
                         "  2) From runner_report.cpp\n"
                         "  3) All of the above\n";
// Kept apart from the menu because a refused answer repeats the prompt alone. It ends without a
// newline and the piped input is not echoed, so repeated prompts follow each other on one line.
const std::string PROMPT = "Enter your selection: ";

struct ReportCase {
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    std::string err = ""; // standard error holds it
};

// GoogleTest prints the parameter of a failing case with this; it gives the command alone and
// leaves out the long expected output.
std::ostream& operator<<(std::ostream& out, const ReportCase& c) {
    out << c.program;
    for (const std::string& argument : c.arguments) {
        out << " " << argument;
    }
    return out;
}

class RunnerReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RunnerReportTest, WritesTheExpectedReport) {
    const ReportCase& c = GetParam();
    std::vector<std::string> command = {programPath(c.program)};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    ChildResult result = childprocess::runChild(command, "", "QT_QPA_PLATFORM=offscreen", c.input);
    EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);
    // The whole output must match, so a stray character or a test run in another order fails the
    // case.
    EXPECT_EQ(result.out, c.out);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // This text heads the library's crash report, which must not appear even though some tests
    // throw: the runner has to catch what they throw.
    EXPECT_EQ(result.err.find("TOLVANE C++ LIBRARY"), std::string::npos) << result.err;
}

const std::string BOTH_GROUPS =
    groupReport("PROVIDED_TEST", true) + groupReport("runner_report.cpp", true) + SCORE_ALL;

// The result tells whether tests ran, not whether they passed: "all" returns 1 despite its
// failures, and "none" returns 0. With "window" or "silent" the word "written" appears twice, once
// for each group. In the first menu case "x" is no number and 4 is above 3, so the 2 is read at
// the third prompt.
const ReportCase REPORT_CASES[] = {
    {"runner_report", {"all", "console"}, "", BOTH_GROUPS + "returned: 1\n"},
    {"runner_report", {"all", "both"}, "", BOTH_GROUPS + "returned: 1\n"},
    // Only what the test bodies print themselves.
    {"runner_report", {"all", "window"}, "", "writtenwrittenreturned: 1\n"},
    {"runner_report", {"all", "silent"}, "", "writtenwrittenreturned: 1\n"},
    {"runner_report", {"none", "console"}, "", "returned: 0\n"},
    // Answers out of range or not a number are asked again.
    {"runner_report",
     {"menu", "console"},
     "x\n4\n2\n",
     MENU + PROMPT + PROMPT + PROMPT + groupReport("runner_report.cpp", true) + SCORE_ONE_GROUP +
         "returned: 1\n",
     "Please type a value between 0 and 3."},
    {"runner_report",
     {"menu", "console"},
     "0\n",
     MENU + PROMPT + "No tests selected.\n\nreturned: 0\n"},
    {"runner_report_console",
     {"all", "console"},
     "",
     groupReport("PROVIDED_TEST", false) + groupReport("runner_report.cpp", false) + SCORE_ALL +
         "returned: 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Runner, RunnerReportTest, ::testing::ValuesIn(REPORT_CASES));

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        count++;
    }
    return count;
}

// Every tile test passes, once per group it is run in, and the score line ends in praise.
TEST(RunnerTileTests, AllPass) {
    // The tile source has seven tests: "all" runs them in both groups, which makes 14, and
    // answering 1 at the menu runs the group by type alone.
    const struct {
        std::string choice;
        std::string input;
        int tests;
    } runs[] = {{"all", "", 14}, {"menu", "1\n", 7}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.choice);
        ChildResult result = childprocess::runChild({programPath("runner_tiles"), run.choice}, "",
                                                    "QT_QPA_PLATFORM=offscreen", run.input);
        EXPECT_EQ(result.exitStatus, 0);
        // The newline is part of the text counted, so a passing test that adds details still
        // counts, but a label with anything after it on its line does not.
        std::string passed = PASS_COLOR + "Correct" + ESC + "[0m\n";
        EXPECT_EQ(countOf(result.out, passed), run.tests) << result.out;
        std::string score = "You passed " + std::to_string(run.tests) + " of " +
                            std::to_string(run.tests) + " tests. ";
        // The praise may be any text of at least one character on the score's own line;
        // runner_report's scores, with failures among them, have none there.
        EXPECT_TRUE(std::regex_search(result.out, std::regex(score + "[^\n]+\n\nreturned: 1\n$")))
            << result.out;
        // Both runs include the group by type, whose lines name the file. The number is the test's
        // line in tile.cpp and moves with edits above it; "t1:" is the start of what the test
        // itself prints, before its label.
        EXPECT_NE(result.out.find("[SimpleTest] starting (PROVIDED_TEST, tile.cpp:169) Testing "
                                  "isMatched()......... \nt1:\n"),
                  std::string::npos)
            << result.out;
    }
}

} // namespace
