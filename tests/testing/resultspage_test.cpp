// The results page kept in pieces: after any change of the groups it reads as the page built
// afresh.
#include "testing/resultspage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace SimpleTest;

// The first group starts hidden and the second shown, with a waiting, a failed and a passed test.
// CHANGES picks groups and tests by these positions.
Vector<TestGroup> startingGroups() {
    Test waiting{"waits", " (PROVIDED_TEST, line   7) ", nullptr, WAITING, ""};
    Test failed{"fails", " (PROVIDED_TEST, line  12) ", nullptr, FAIL, "    a<b\n"};
    Test passed{"passes", " (PROVIDED_TEST, line  20) ", nullptr, PASS, ""};
    return Vector<TestGroup>{{"hidden.cpp", {passed}, false},
                             {"shown.cpp", {waiting, failed, passed}, true}};
}

struct Change {
    std::string what;
    // Edits the groups in place, so its effect stays for the changes that follow.
    std::function<void(Vector<TestGroup>&)> apply;
};

// The order matters, as the changes pile up on the same groups. Removing test 0 shifts the later
// tests down, so edits by index come before it, and clearing the groups comes last because the
// other changes index into them.
const std::vector<Change> CHANGES = {
    {"a result", [](Vector<TestGroup>& g) { g[1].tests[0].result = RUNNING; }},
    {"a detail only", [](Vector<TestGroup>& g) { g[1].tests[1].detail = "    a>b\n"; }},
    {"a name", [](Vector<TestGroup>& g) { g[1].tests[2].name = "renamed"; }},
    {"a location", [](Vector<TestGroup>& g) { g[1].tests[2].location = " (X, line   1) "; }},
    {"a group shown", [](Vector<TestGroup>& g) { g[0].selected = true; }},
    {"a group's name", [](Vector<TestGroup>& g) { g[0].name = "other.cpp"; }},
    {"a test fewer", [](Vector<TestGroup>& g) { g[1].tests.remove(0); }},
    {"a test more", [](Vector<TestGroup>& g) { g[1].tests.add(g[0].tests[0]); }},
    {"a group hidden", [](Vector<TestGroup>& g) { g[0].selected = false; }},
    {"no groups", [](Vector<TestGroup>& g) { g.clear(); }},
};

TEST(ResultsPagePieces, ReadAsTheFreshPageAfterEveryChange) {
    Vector<TestGroup> groups = startingGroups();
    tolvanelib::ResultsPage page;
    // This first update gives the page some content, so that each change below meets a page
    // already filled.
    page.update("li { }", groups, -1, -1, "");
    for (const Change& change : CHANGES) {
        change.apply(groups);
        page.update("li { }", groups, -1, -1, "");
        EXPECT_EQ(page.text(), resultsPage("li { }", groups, -1, -1, "")) << change.what;
    }
    // The groups are empty by now, so these two updates vary only the style, the counts and the
    // praise.
    page.update("p { }", groups, 2, 2, "Bravo!");
    EXPECT_EQ(page.text(), resultsPage("p { }", groups, 2, 2, "Bravo!"));
    page.update("p { }", groups, 1, 2, "");
    EXPECT_EQ(page.text(), resultsPage("p { }", groups, 1, 2, ""));
}

} // namespace
