#pragma once

// The test runner: runs the registered test cases (testing/testcase.h) by
// group and reports each result on the console, in a results window, or both.
#include "collections/map.h"
#include "collections/vector.h"
#include "testing/testcase.h"

#include <functional>
#include <map>
#include <string>

class GBrowserPane;

// Which groups to run; any value other than 0 and 1 asks with the menu.
enum Choice { CHOICE_NONE = 0, CHOICE_ALL = 1, CHOICE_MENU = 2 };

// Where the report goes; any other value runs the tests without one.
enum Where { WHERE_CONSOLE = 0, WHERE_WINDOW = 1, WHERE_BOTH = 2 };

// True when groups were selected and run, false when nothing was selected.
bool runSimpleTests(Choice choice, Where where);

// Appends a line to the detail of the test that is running.
void addDetail(const std::string& text);

namespace SimpleTest {

enum TestResult { WAITING = 0, RUNNING = 1, PASS = 2, FAIL = 3, LEAK = 4, EXCEPTION = 5 };

// Terminal colour sequences.
extern const std::string NORMAL;
extern const std::string RED;
extern const std::string BLUE;
extern const std::string GREEN;
extern const std::string YELLOW;
extern const std::string BOLD;
extern const std::string FAINT;

// How one result is shown: its label, the page's class and the terminal colour.
// NOLINTNEXTLINE(readability-identifier-naming): the name programs know it by
struct status_info {
    std::string label;
    std::string cssClass;
    std::string color;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name programs know it by
extern const Map<TestResult, status_info> info;

// One test as the runner sees it.
struct Test {
    std::string name;
    std::string location;
    std::function<void()> callback;
    TestResult result;
    std::string detail; // indented, one line per line; empty for none
};

struct TestGroup {
    std::string name;
    Vector<Test> tests;
    bool selected;
};

bool runSimpleTests(Choice choice, Where where);

// Every test case twice: in the group of its kind and in the group of its file,
// the groups in byte-wise name order.
Vector<TestGroup> prepareGroups(const std::map<std::string, std::multimap<int, TestCase>>& table);
void addTestToGroup(Map<std::string, TestGroup>& groups, TestCase testCase, std::string groupName);

// 0 for none, i + 1 for the group at index i, the number of groups + 1 for all.
int getChoice(Vector<TestGroup>& groups, Choice choice);
// Asks on the console; the index of the item chosen.
int userChoiceFromMenu(Vector<std::string>& items);
// False when nothing is chosen.
bool selectChosenGroup(Vector<TestGroup>& groups, Choice choice);

void runSelectedGroups(Vector<TestGroup>& groups, Where where);
// Runs the test's body and fills its result and detail; never lets an exception out.
void runSingleTest(Test& test);

// The results page as HTML; passed and total are -1 while tests are running, and the praise
// closes the score line once every test passed.
std::string resultsPage(const std::string& css, const Vector<TestGroup>& groups, int passed,
                        int total, const std::string& praise);
// Shows the page in the pane when there is one; returns the praise for the score line.
std::string displayResults(GBrowserPane* pane, const std::string& css,
                           const Vector<TestGroup>& groups, int passed, int total);
// Replaces the pane's page on the GUI thread, keeping the scroll position when preserve
// is true and scrolling to the end otherwise.
void setTextPreserveScroll(GBrowserPane* pane, std::string html, bool preserve);

// '<' and '>' as entities; everything else unchanged.
std::string sanitize(std::string text);
// One praise phrase, drawn at random.
std::string affirmation();

} // namespace SimpleTest
