/*
 * Keeps the table of registered tests and files each one under its bare file name and line.
 */
#include "testing/testcase.h"

#include "io/filelib.h"

std::map<std::string, std::multimap<int, TestCase>>& gTestsMap() {
    static std::map<std::string, std::multimap<int, TestCase>> table;
    return table;
}

TestCaseAdder::TestCaseAdder(const std::string& file, int line, const std::string& description,
                             const std::string& kind, std::function<void()> callback) {
    std::string fileName = getTail(file);
    // fileName is copied here rather than moved because it is needed again as the key.
    TestCase testCase{description, line, fileName, kind, std::move(callback)};
    // A multimap puts an equal key after the ones already there.
    gTestsMap()[fileName].emplace(line, std::move(testCase));
}
