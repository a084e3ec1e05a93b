// Threads stopped by a crash signal sent from another thread, at whatever instruction they were,
// while they print or draw, without and with the console: each stop reports, and the program's
// thread and the GUI thread go on printing and drawing to the normal end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "consolecases.h"
#include "endtexts.h"
#include "support/childprocess.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::ending;
using childprocess::occurrences;

// Starts a child program that kills its own worker threads one after another, and checks that it
// outlives them all. Each finished report in the child's error output makes the harness send a
// line, which lets the child go on to its next round. This count must equal the constant of the
// same name in killed_threads.cpp, since it sets both the triggers to answer and the reports to
// expect.
const int ROUNDS = 12;

struct KillCase {
    std::string work;
    bool console;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << c.work;
}

std::string killName(const testing::TestParamInfo<KillCase>& info) {
    // The works hold no dashes, so the name needs no replacing to suit GoogleTest.
    return (info.param.console ? "console_" : "plain_") + info.param.work;
}

class KilledThreadsTest : public testing::TestWithParam<KillCase> {};

TEST_P(KilledThreadsTest, ReportsEachAndGoesOn) {
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    GTEST_SKIP() << "a sent signal may stop a thread inside the sanitizer's own allocator, whose "
                    "locks no crash lets go";
#endif
    std::string program = GetParam().console ? "killed_threads_console" : "killed_threads";
    childprocess::ChildOptions options;
    options.inputTrigger = REPORT_END;
    options.triggerCount = ROUNDS;
    options.linePerTrigger = true;
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, GetParam().work}, options);
    const std::string report = crashReport(program, SEGFAULT_LABEL, SEGFAULT_DETAILS);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n"
                                   << ending(result.err);
        // The child exits with 2 if its input ends while it waits for a line, so 0 also shows that
        // every round got its answer.
        EXPECT_EQ(result.exitStatus, 0) << ending(result.err);
        EXPECT_EQ(occurrences(result.err, report), static_cast<size_t>(ROUNDS))
            << ending(result.err);
        // Searched for rather than compared whole, because how much the workers print before they
        // are stopped differs from run to run.
        EXPECT_NE(result.out.find("GUI thread still running\n"), std::string::npos)
            << ending(result.out);
        EXPECT_NE(result.out.find("program still running\n"), std::string::npos)
            << ending(result.out);
    }
}

// Passed to the child as its argument. The child tests for "printf" and "cout" and draws for
// anything else, so a misspelt entry would quietly run the canvas work.
const std::string WORKS[] = {"printf", "cout", "canvas"};

INSTANTIATE_TEST_SUITE_P(Works, KilledThreadsTest,
                         testing::ValuesIn(withAndWithoutConsole<KillCase>(WORKS)), killName);

} // namespace
