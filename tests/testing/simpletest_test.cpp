// The runner's groups, choices and results page, on tables made here.
#include "testing/simpletest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SimpleTest;

// The callback does nothing, since these tests look at grouping and never at what a test case
// does.
TestCase testCase(const std::string& file, int line, const std::string& description) {
    return TestCase{description, line, file, "PROVIDED_TEST", [] {}};
}

std::map<std::string, std::multimap<int, TestCase>> sampleTable() {
    std::map<std::string, std::multimap<int, TestCase>> table;
    table["b.cpp"].emplace(120, testCase("b.cpp", 120, "last"));
    table["b.cpp"].emplace(7, testCase("b.cpp", 7, "first on 7"));
    table["b.cpp"].emplace(7, testCase("b.cpp", 7, "second on 7"));
    table["a.cpp"].emplace(3, testCase("a.cpp", 3, "in a"));
    table["Z.cpp"].emplace(1000, testCase("Z.cpp", 1000, "in Z"));
    return table;
}

// Also checks that each test starts out waiting and without detail. The checks are EXPECT ones
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<std::string> locationsAndNames(const TestGroup& group) {
    std::vector<std::string> result;
    for (const Test& test : group.tests) {
        EXPECT_EQ(test.result, WAITING);
        EXPECT_EQ(test.detail, "");
        result.push_back(test.location + "|" + test.name);
    }
    return result;
}

TEST(SimpleTestGroups, ByKindAndByFileInByteOrder) {
    Vector<TestGroup> groups = prepareGroups(sampleTable());
    // One group for the single kind and one for each of the three files. The assertion stops the
    // test here on a wrong count, as the lines below index up to 3.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].name, "PROVIDED_TEST");
    EXPECT_EQ(groups[1].name, "Z.cpp");
    EXPECT_EQ(groups[2].name, "a.cpp");
    EXPECT_EQ(groups[3].name, "b.cpp");
    for (const TestGroup& group : groups) {
        EXPECT_FALSE(group.selected);
    }
    // A group by kind mixes files, so its locations name the file; the same tests appear again in
    // the groups by file, with the line alone.
    EXPECT_EQ(locationsAndNames(groups[0]),
              (std::vector<std::string>{
                  " (PROVIDED_TEST, Z.cpp:1000) |in Z", " (PROVIDED_TEST, a.cpp:3) |in a",
                  " (PROVIDED_TEST, b.cpp:7) |first on 7", " (PROVIDED_TEST, b.cpp:7) |second on 7",
                  " (PROVIDED_TEST, b.cpp:120) |last"}));
    EXPECT_EQ(locationsAndNames(groups[1]),
              (std::vector<std::string>{" (PROVIDED_TEST, line 1000) |in Z"}));
    // Line numbers are padded to three places: 7 becomes "  7", 120 just fits, and 1000 above
    // simply runs wider.
    EXPECT_EQ(locationsAndNames(groups[3]),
              (std::vector<std::string>{" (PROVIDED_TEST, line   7) |first on 7",
                                        " (PROVIDED_TEST, line   7) |second on 7",
                                        " (PROVIDED_TEST, line 120) |last"}));
}

TEST(SimpleTestGroups, NoneSelectsNothingAndAllSelectsEveryGroup) {
    Vector<TestGroup> groups = prepareGroups(sampleTable());
    // The false result tells the caller that nothing was chosen, and no group may be marked on the
    // way.
    EXPECT_FALSE(selectChosenGroup(groups, CHOICE_NONE));
    for (const TestGroup& group : groups) {
        EXPECT_FALSE(group.selected);
    }
    // One more than the four groups.
    EXPECT_EQ(getChoice(groups, CHOICE_ALL), 5);
    EXPECT_TRUE(selectChosenGroup(groups, CHOICE_ALL));
    for (const TestGroup& group : groups) {
        EXPECT_TRUE(group.selected);
    }
}

TEST(SimpleTestGroups, NoTestsRunsNothingAndScoresNothing) {
    Vector<TestGroup> groups = prepareGroups({});
    // Choosing all succeeds even for an empty table, so the run goes ahead and still prints its
    // score line.
    ASSERT_TRUE(selectChosenGroup(groups, CHOICE_ALL));
    testing::internal::CaptureStdout();
    runSelectedGroups(groups, WHERE_CONSOLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "You passed 0 of 0 tests. \n\n");
}

// The hidden group must leave no trace on the page, and the failure's detail holds angle brackets
// and an ampersand to show what gets escaped.
Vector<TestGroup> finishedGroups() {
    Test waiting{"waits", " (PROVIDED_TEST, line   7) ", nullptr, WAITING, ""};
    Test failed{"fails", " (PROVIDED_TEST, line  12) ", nullptr, FAIL,
                "    Line 13: a<b & c\n    x > y\n"};
    Test passed{"passes", " (PROVIDED_TEST, line  20) ", nullptr, PASS, ""};
    return Vector<TestGroup>{{"hidden.cpp", {passed}, false},
                             {"shown.cpp", {waiting, failed, passed}, true}};
}

TEST(SimpleTestPage, ListsTheSelectedGroupsWithTheirResults) {
    // Shared by the three pages below. Only the failed test has a second item, which holds its
    // detail; the angle brackets there are escaped and the ampersand stays.
    const std::string rows = "<li class=\"title\"> Tests from shown.cpp</li>"
                             "<hr>\n"
                             "<li class=\"waiting\"><b>&nbsp;</b>  (PROVIDED_TEST, line   7)  "
                             "waits</li>\n"
                             "<hr>\n"
                             "<li class=\"fail\"><b>Incorrect</b>  (PROVIDED_TEST, line  12)  "
                             "fails</li>"
                             "<li class=\"fail\"><pre>    Line 13: a&lt;b & c\n    x &gt; y\n"
                             "</pre></li>\n"
                             "<hr>\n"
                             "<li class=\"pass\"><b>Correct</b>  (PROVIDED_TEST, line  20)  "
                             "passes</li>\n"
                             "<hr>\n";
    // Counts of -1 leave the score heading out.
    EXPECT_EQ(resultsPage("li { color: red; }", finishedGroups(), -1, -1, ""),
              "<html><style>li { color: red; }</style><body><ul>" + rows + "</ul></body></html>");
    EXPECT_EQ(resultsPage("", finishedGroups(), 1, 3, ""),
              "<html><style></style><body><ul>" + rows +
                  "</ul><h3> Passed 1 of 3 tests. </h3></body></html>");
    // The counts are printed as passed in, not worked out from the groups: this page says 3 of 3
    // although one of its tests failed.
    EXPECT_EQ(resultsPage("", finishedGroups(), 3, 3, "Bravo!"),
              "<html><style></style><body><ul>" + rows +
                  "</ul><h3> Passed 3 of 3 tests. Bravo!</h3></body></html>");
    // A total of 0 leaves the heading out as well.
    EXPECT_EQ(resultsPage("", {}, 0, 0, ""), "<html><style></style><body><ul></ul></body></html>");
}

TEST(SimpleTestPage, PraiseOnlyWhenEveryTestPassed) {
    // Equal counts are not enough for praise: -1 of -1 and 0 of 0 earn none, so at least one test
    // must have passed.
    EXPECT_EQ(displayResults(nullptr, "", {}, -1, -1), "");
    EXPECT_EQ(displayResults(nullptr, "", {}, 0, 0), "");
    EXPECT_EQ(displayResults(nullptr, "", {}, 2, 3), "");
    // Only the presence of some text is checked, so the wording of the praise can change freely.
    EXPECT_NE(displayResults(nullptr, "", {}, 3, 3), "");
}

TEST(SimpleTestPage, SanitizeEscapesOnlyAngleBrackets) {
    // The ampersand and the quote come through unchanged.
    EXPECT_EQ(sanitize("a<b>&c\"d"), "a&lt;b&gt;&c\"d");
    EXPECT_EQ(sanitize(""), "");
}

} // namespace
