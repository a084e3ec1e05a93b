#pragma once

// The results page as HTML, kept in pieces: a run changes one test at a time, and only that
// test's row is written again.
#include "collections/vector.h"
#include "testing/simpletest.h"

#include <string>
#include <vector>

namespace tolvanelib {

class ResultsPage {
public:
    // Brings the pieces up to the page of these arguments (see SimpleTest::resultsPage),
    // writing again only the pieces whose contents changed since the last update.
    void update(const std::string& css, const Vector<SimpleTest::TestGroup>& groups, int passed,
                int total, const std::string& praise);

    // The whole page.
    std::string text() const;

private:
    struct Row {
        SimpleTest::TestResult result = SimpleTest::WAITING;
        std::string name;
        std::string location;
        std::string detail;
        std::string html;
    };

    struct Group {
        std::string name;
        std::string title;
        std::vector<Row> rows;
    };

    void updateGroup(Group& group, const SimpleTest::TestGroup& tests);

    std::string _head;
    std::vector<Group> _groups;
    std::string _score;
};

} // namespace tolvanelib
