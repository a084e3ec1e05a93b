#include "testing/simpletest.h"

#include "testing/textutils.h"
#include "util/random.h"

#include <sstream>

namespace SimpleTest {

namespace {

void writeGroup(std::ostream& page, const TestGroup& group) {
    page << "<li class=" << quotedVersionOf("title") << "> Tests from " << group.name << "</li>";
    for (const Test& test : group.tests) {
        const status_info status = info[test.result];
        std::string opening = "<li class=" + quotedVersionOf(status.cssClass) + ">";
        page << "<hr>\n"
             << opening << "<b>" << status.label << "</b> " << test.location << " " << test.name
             << "</li>";
        if (!test.detail.empty()) {
            page << opening << "<pre>" << sanitize(test.detail) << "</pre></li>";
        }
        page << "\n";
    }
    page << "<hr>\n";
}

} // namespace

std::string resultsPage(const std::string& css, const Vector<TestGroup>& groups, int passed,
                        int total, const std::string& praise) {
    std::ostringstream page;
    page << "<html><style>" << css << "</style><body><ul>";
    for (const TestGroup& group : groups) {
        if (group.selected) {
            writeGroup(page, group);
        }
    }
    page << "</ul>";
    if (total > 0) {
        page << "<h3> Passed " << passed << " of " << total << " tests. " << praise << "</h3>";
    }
    page << "</body></html>";
    return page.str();
}

std::string displayResults(GBrowserPane* pane, const std::string& css,
                           const Vector<TestGroup>& groups, int passed, int total) {
    std::string praise = total > 0 && passed == total ? affirmation() : "";
    if (pane) {
        setTextPreserveScroll(pane, resultsPage(css, groups, passed, total, praise), total == -1);
    }
    return praise;
}

std::string sanitize(std::string text) {
    std::string result;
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
