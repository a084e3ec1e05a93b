#pragma once

// What the test runner's benchmarks share: a test table of many passing tests, all its groups
// selected, and the folder the runner reads its style sheet from.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <map>
#include <string>

#include "testing/simpletest.h"

namespace runnerbench {

using TestTable = std::map<std::string, std::multimap<int, TestCase>>;

inline TestTable tableOf(int count) {
    TestTable table;
    for (int line = 1; line <= count; line++) {
        TestCase testCase{"test number " + std::to_string(line), line, "many_test.cpp",
                          "PROVIDED_TEST", [] {}};
        table["many_test.cpp"].emplace(line, testCase);
    }
    return table;
}

// Each test twice, in its kind's group and in its file's group, as a run of all groups has it.
inline Vector<SimpleTest::TestGroup> allGroupsOf(const TestTable& table) {
    Vector<SimpleTest::TestGroup> groups = SimpleTest::prepareGroups(table);
    for (SimpleTest::TestGroup& group : groups) {
        group.selected = true;
    }
    return groups;
}

// The style sheet sits beside the programs, where the build copies it.
inline void enterProgramsFolder() {
    std::filesystem::current_path(QCoreApplication::applicationDirPath().toStdString());
}

// Runs all groups of the state's number of tests once an iteration, reporting to where.
inline void runAllGroups(benchmark::State& state, Where where) {
    enterProgramsFolder();
    const TestTable table = tableOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Vector<SimpleTest::TestGroup> groups = allGroupsOf(table);
        SimpleTest::runSelectedGroups(groups, where);
    }
    state.counters["tests"] = static_cast<double>(state.range(0));
}

} // namespace runnerbench
