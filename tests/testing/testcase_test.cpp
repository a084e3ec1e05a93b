/*
 * Checks how registered test bodies are filed in gTestsMap(): by the last part of the file's path,
 * then by line, with bodies on the same line kept in registration order. The PROVIDED_TEST bodies
 * and TestCaseAdder objects fill the map during static initialisation, and the TESTs read it
 * afterwards. The two bodies share bodiesRun, so the test that calls them depends on running the
 * first before the second.
 */
#include "testing/testcase.h"

#include <gtest/gtest.h>

#include <vector>

// Tests registered by this program's static objects before main runs.
namespace {

int bodiesRun = 0;

// The tests count lines from here: the first body starts on the next line, the second 3 lines
// after that, and its failing check 5 lines after the first. Adding or removing a line in between
// breaks those expectations.
const int FIRST_TEST_LINE = __LINE__ + 1;
PROVIDED_TEST("first of this file") {
    bodiesRun += 1;
}
PROVIDED_TEST("second of this file") {
    bodiesRun += 10;
    EXPECT_EQUAL(bodiesRun, 0);
}

void noBody() {}

TestCaseAdder sameLineFirst("/work/suite/same_line.cpp", 7, "first on line 7", "KIND", noBody);
TestCaseAdder earlierLine("same_line.cpp", 3, "on line 3", "KIND", noBody);
TestCaseAdder sameLineSecond("other/same_line.cpp", 7, "second on line 7", "KIND", noBody);

TestCaseAdder forwardSlashes("/home/student/project/forward.cpp", 1, "", "KIND", noBody);
TestCaseAdder backslashes("C:\\Users\\student\\backward.cpp", 1, "", "KIND", noBody);
TestCaseAdder mixedSlashes("src/win\\mixed.cpp", 1, "", "KIND", noBody);
TestCaseAdder parentFolder("../parent.cpp", 1, "", "KIND", noBody);
TestCaseAdder noFolder("plain.cpp", 1, "", "KIND", noBody);

// Throws std::out_of_range from at() when nothing is registered under the file.
std::vector<std::pair<int, std::string>> linesAndDescriptions(const std::string& file) {
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& [line, testCase] : gTestsMap().at(file)) {
        EXPECT_EQ(line, testCase.line);
        EXPECT_EQ(file, testCase.file);
        entries.emplace_back(line, testCase.description);
    }
    return entries;
}

} // namespace

TEST(TestRegistration, RegisteringFormFilesBodiesByFileAndLine) {
    using Entries = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(linesAndDescriptions("testcase_test.cpp"),
              Entries({{FIRST_TEST_LINE, "first of this file"},
                       {FIRST_TEST_LINE + 3, "second of this file"}}));
    const auto& tests = gTestsMap().at("testcase_test.cpp");
    EXPECT_EQ(bodiesRun, 0) << "registering runs nothing";

    const TestCase& first = tests.begin()->second;
    EXPECT_EQ(first.kind, "PROVIDED_TEST");
    first.callback();
    EXPECT_EQ(bodiesRun, 1);

    // Adds 10 to the 1 left by the first body, so its check compares 11 with 0 and throws.
    const TestCase& second = std::next(tests.begin())->second;
    try {
        second.callback();
        ADD_FAILURE() << "the second body's check should fail";
    } catch (const TestFailedException& ex) {
        std::string expected = "Line " + std::to_string(FIRST_TEST_LINE + 5) +
                               ": EXPECT_EQUAL failed: bodiesRun != 0\n" + std::string(16, ' ') +
                               "bodiesRun = 11\n" + std::string(16, ' ') + "0 = 0";
        EXPECT_EQ(ex.what(), expected);
    }
}

TEST(TestRegistration, SameLineKeepsRegistrationOrder) {
    using Entries = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(linesAndDescriptions("same_line.cpp"),
              Entries({{3, "on line 3"}, {7, "first on line 7"}, {7, "second on line 7"}}));
    EXPECT_EQ(gTestsMap().at("same_line.cpp").begin()->second.kind, "KIND");
}

TEST(TestRegistration, FilesUnderTheirLastPathComponent) {
    for (const char* file :
         {"forward.cpp", "backward.cpp", "mixed.cpp", "parent.cpp", "plain.cpp"}) {
        EXPECT_EQ(gTestsMap().count(file), 1u) << file;
    }
    for (const auto& [file, tests] : gTestsMap()) {
        EXPECT_EQ(file.find_first_of("/\\"), std::string::npos) << file;
        EXPECT_FALSE(tests.empty()) << file;
    }
}
