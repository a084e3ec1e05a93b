/*
 * Sorts the registered tests into groups and decides which groups run. prepareGroups fills the
 * groups through addTestToGroup; selectChosenGroup then takes a number from getChoice, which is
 * fixed or comes from the console menu, and turns it into the selected flags. The menu order and
 * the arithmetic in selectChosenGroup share one numbering and must change together.
 */
#include "testing/simpletest.h"

#include "io/simpio.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace SimpleTest {

namespace {

const int LINE_FIELD_WIDTH = 3;
// Right-aligned numbers: "  0) " up to " 99) ".
const int MENU_NUMBER_WIDTH = 3;
const int MENU_RULE_LENGTH = 40;

// In the file's own group the file goes without saying; the lines align.
std::string locationOf(const TestCase& testCase, const std::string& groupName) {
    std::ostringstream location;
    location << " (" << testCase.kind << ", ";
    if (testCase.file == groupName) {
        location << "line " << std::setw(LINE_FIELD_WIDTH) << std::setfill(' ') << testCase.line;
    } else {
        location << testCase.file << ":" << testCase.line;
    }
    location << ") ";
    return location.str();
}

} // namespace

Vector<TestGroup> prepareGroups(const std::map<std::string, std::multimap<int, TestCase>>& table) {
    Map<std::string, TestGroup> groups;
    for (const auto& [file, testCases] : table) {
        for (const auto& [line, testCase] : testCases) {
            addTestToGroup(groups, testCase, testCase.kind);
            addTestToGroup(groups, testCase, file);
        }
    }
    return groups.values();
}

void addTestToGroup(Map<std::string, TestGroup>& groups, TestCase testCase, std::string groupName) {
    if (!groups.containsKey(groupName)) {
        groups.put(groupName, TestGroup{groupName, {}, false});
    }
    std::string location = locationOf(testCase, groupName);
    // testCase is this call's own copy, so moving its callback out leaves the table's entry intact
    // for the test's other group.
    groups[groupName].tests.add(
        Test{testCase.description, location, std::move(testCase.callback), WAITING, ""});
}

int getChoice(Vector<TestGroup>& groups, Choice choice) {
    if (choice == CHOICE_NONE) {
        return 0;
    }
    if (choice == CHOICE_ALL) {
        return groups.size() + 1;
    }
    // An item's position is the number returned, so "None" has to stay first and "All of the
    // above" last.
    Vector<std::string> items{"None"};
    for (const TestGroup& group : groups) {
        items.add("From " + group.name);
    }
    items.add("All of the above");
    return userChoiceFromMenu(items);
}

int userChoiceFromMenu(Vector<std::string>& items) {
    std::cout << std::endl
              << "Tests are grouped by filename or by type." << std::endl
              << "Select the test groups you wish to run:" << std::endl
              << std::string(MENU_RULE_LENGTH, '-') << std::endl;
    for (int i = 0; i < items.size(); i++) {
        std::cout << std::setw(MENU_NUMBER_WIDTH) << std::setfill(' ') << i << ") " << items[i]
                  << std::endl;
    }
    int answer = getIntegerBetween("Enter your selection:", 0, items.size() - 1);
    if (answer == 0) {
        std::cout << "No tests selected." << std::endl << std::endl;
    }
    return answer;
}

bool selectChosenGroup(Vector<TestGroup>& groups, Choice choice) {
    int chosen = getChoice(groups, choice);
    if (chosen == 0) {
        return false;
    }
    for (int i = 0; i < groups.size(); i++) {
        // With three groups, 2 selects only index 1 and 4 selects all three. Each flag is
        // overwritten, so an earlier selection does not linger.
        groups[i].selected = chosen == i + 1 || chosen == groups.size() + 1;
    }
    return true;
}

} // namespace SimpleTest
