/*
 * Builds the results page as HTML out of cached pieces. update compares the groups and tests it is
 * given with the cached ones and rebuilds the titles and rows that differ; text then joins the
 * pieces in page order. In the SimpleTest namespace, displayResults chooses the praise and hands
 * the page to the window, while resultsPage builds a whole page in one go. ResultsPage takes no
 * lock, so callers that share one between threads must guard both update and text.
 */
#include "testing/resultspage.h"

#include "testing/resultswindow.h"
#include "testing/textutils.h"
#include "util/random.h"

#include <string>

namespace tolvanelib {

namespace {

using SimpleTest::Test;
using SimpleTest::TestGroup;

const char* const GROUP_END = "<hr>\n";

std::string titleOf(const std::string& groupName) {
    return "<li class=" + quotedVersionOf("title") + "> Tests from " + groupName + "</li>";
}

std::string rowOf(const Test& test) {
    const SimpleTest::status_info status = SimpleTest::info[test.result];
    const std::string opening = "<li class=" + quotedVersionOf(status.cssClass) + ">";
    std::string row = "<hr>\n" + opening + "<b>" + status.label + "</b> " + test.location + " " +
                      test.name + "</li>";
    // The detail gets a list item of its own with the same class, so it takes the row's styling.
    // The pre element keeps its line breaks and indentation, and sanitize keeps a type such as
    // Vector<int> from being read as a tag.
    if (!test.detail.empty()) {
        row += opening + "<pre>" + SimpleTest::sanitize(test.detail) + "</pre></li>";
    }
    return row + "\n";
}

} // namespace

void ResultsPage::update(const std::string& css, const Vector<TestGroup>& groups, int passed,
                         int total, const std::string& praise) {
    _head = "<html><style>" + css + "</style><body><ul>";
    // Counts selected groups only, so a cache slot's index is not the group's index. With A
    // unselected and B and C selected, B lands in slot 0 and C in slot 1.
    size_t shown = 0;
    for (const TestGroup& tests : groups) {
        if (!tests.selected) {
            continue;
        }
        if (shown == _groups.size()) {
            _groups.emplace_back();
        }
        updateGroup(_groups[shown++], tests);
    }
    // Drops slots left over from an earlier update that showed more groups.
    _groups.resize(shown);
    _score.clear();
    // A total of -1 (tests still running) or 0 (none ran) leaves the score line out.
    if (total > 0) {
        _score = "<h3> Passed " + std::to_string(passed) + " of " + std::to_string(total) +
                 " tests. " + praise + "</h3>";
    }
}

// A row is written again only when what it shows of its test changed.
void ResultsPage::updateGroup(Group& group, const TestGroup& tests) {
    // An empty title marks a slot that was just added, since titleOf never returns an empty
    // string. When a slot passes to another group its old rows stay, and the comparison below
    // sorts out which still fit.
    if (group.title.empty() || group.name != tests.name) {
        group.name = tests.name;
        group.title = titleOf(tests.name);
    }
    // Added rows start with empty html, which forces them to be written below; surplus rows are
    // cut off.
    group.rows.resize(tests.tests.size());
    for (int i = 0; i < tests.tests.size(); i++) {
        const Test& test = tests.tests[i];
        Row& row = group.rows[i];
        // The html check is needed because a new Row is WAITING with empty strings, and could
        // equal a waiting test without ever having been written. A field that rowOf starts to show
        // must be compared here too, or its changes will not appear.
        if (row.html.empty() || row.result != test.result || row.name != test.name ||
            row.location != test.location || row.detail != test.detail) {
            // The values follow the order in which Row declares its fields.
            row = Row{test.result, test.name, test.location, test.detail, rowOf(test)};
        }
    }
}

std::string ResultsPage::text() const {
    std::string page = _head;
    for (const Group& group : _groups) {
        page += group.title;
        for (const Row& row : group.rows) {
            page += row.html;
        }
        page += GROUP_END;
    }
    // Closes the ul, body and html elements that _head opened.
    return page + "</ul>" + _score + "</body></html>";
}

} // namespace tolvanelib

namespace SimpleTest {

std::string resultsPage(const std::string& css, const Vector<TestGroup>& groups, int passed,
                        int total, const std::string& praise) {
    tolvanelib::ResultsPage page;
    page.update(css, groups, passed, total, praise);
    return page.text();
}

std::string displayResults(GBrowserPane* pane, const std::string& css,
                           const Vector<TestGroup>& groups, int passed, int total) {
    // The check on total matters: during a run both numbers are -1, so equality alone would hand
    // out praise before the end. The phrase is random, so it is chosen once here and returned,
    // letting the console print the same one as the page.
    std::string praise = total > 0 && passed == total ? affirmation() : "";
    if (pane) {
        tolvanelib::showResultsPage(pane, css, groups, passed, total, praise);
    }
    return praise;
}

std::string sanitize(std::string text) {
    std::string result;
    // Works into a separate string, so inserted entities are not scanned again: "a<b" becomes
    // "a&lt;b".
    for (char c : text) {
        if (c == '<') {
            result += "&lt;";
        } else if (c == '>') {
            result += "&gt;";
        } else {
            result += c;
        }
    }
    return result;
}

std::string affirmation() {
    static const Vector<std::string> phrases{"Excellent!",
                                             "Good job!",
                                             "Good on ya!",
                                             "Sweet!",
                                             "Bien hecho!",
                                             "Way to go!",
                                             "Super!",
                                             "Awesome!",
                                             "Great!",
                                             "Perfect!",
                                             "Nice work!",
                                             "You rock!",
                                             "Love it!",
                                             "Right on!",
                                             "No complaints here!",
                                             "Que bien!",
                                             "Buen trabajo!",
                                             "Bravo!",
                                             "Fantastico!",
                                             "Perfecto!",
                                             "Lo hiciste!",
                                             "Muy bien!",
                                             "Jolly good!",
                                             "Congratulations!",
                                             "Nice going!",
                                             "Terrific!",
                                             "Keep it up!",
                                             "You did it!",
                                             "A+",
                                             "Take a bow!"};
    return randomElement(phrases);
}

} // namespace SimpleTest
