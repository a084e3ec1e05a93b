// Infinite recursion in the shapes beginners write, without and with the
// console: wherever the stack runs out (inside the allocator, inside the
// output's hand-over to the GUI thread), the program must report the overflow
// with its hint, the console must show the report and "[Terminated]", and the
// GUI thread must still answer.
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

// The program's thread takes its stack size from the process's stack limit: an eighth of the
// usual 8 MiB overflows after an eighth of the levels, so that the printing shapes print
// thousands of lines, not tens of thousands, and end in time on a busy machine. Their frame
// sizes are chosen for this limit (runaway_recursion.cpp).
const rlim_t STACK_LIMIT = 1024 * 1024;

struct RecursionCase {
    std::vector<std::string> shape;
    bool console;
};

void PrintTo(const RecursionCase& c, std::ostream* out) {
    for (const std::string& word : c.shape) {
        *out << word << " ";
    }
    *out << (c.console ? "with console" : "without console");
}

std::string shapeName(const testing::TestParamInfo<RecursionCase>& info) {
    std::string name = info.param.console ? "console" : "plain";
    for (const std::string& word : info.param.shape) {
        name += "_" + word;
    }
    return name;
}

// Printing at each level stopped at every point of the output's hand-over, frame size by frame
// size.
const std::vector<std::string> SHAPES[] = {
    {"strings"},
    {"vector"},
    {"print", "64"},
    {"print", "96"},
    {"print", "136"},
    {"print", "184"},
    {"print", "200"},
    {"print", "232"},
    {"print", "272"},
    {"print", "296"},
    // The stack runs out holding the standard output's lock while a listener prints.
    {"ticks", "printf"},
    {"ticks", "cout"},
};

std::string recursionReport(const std::string& program) {
    return ::crashReport(program, SEGFAULT_LABEL, SEGFAULT_DETAILS) + STACK_OVERFLOW_HINT;
}

class RunawayRecursionTest : public testing::TestWithParam<RecursionCase> {};

TEST_P(RunawayRecursionTest, ReportsTheOverflowAndGoesOn) {
    const RecursionCase& c = GetParam();
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    // Its record of each thread's calls, of a fixed depth, overflows before the stack does and
    // leaves its state corrupt; an overflow inside its allocator goes unreported, and its own
    // flush at exit waits for a standard stream that the stopped thread holds.
    GTEST_SKIP() << "ThreadSanitizer's runtime does not survive the overflow";
#endif
    std::string program = c.console ? "runaway_recursion_console" : "runaway_recursion";
    std::vector<std::string> command = {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program};
    command.insert(command.end(), c.shape.begin(), c.shape.end());
    std::string report = recursionReport(program);
    std::vector<ChildResult> results =
        childprocess::runChildren(childprocess::runsPerCase(), command, report, "", STACK_LIMIT);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
        EXPECT_EQ(result.exitStatus, 0);
        // Once: the console shows the report without echoing it again.
        EXPECT_NE(result.err.find(report), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find(report), result.err.rfind(report)) << result.err;
        if (c.shape[0] == "ticks") {
            for (int tick = 1; tick <= 30; tick++) {
                EXPECT_NE(result.out.find("tick after report " + std::to_string(tick) + "\n"),
                          std::string::npos)
                    << ending(result.out);
            }
        } else if (c.console) {
            EXPECT_NE(result.out.find("title: " + program + " Console [Terminated]\n"),
                      std::string::npos)
                << ending(result.out);
            // The console shows the report from its first line on.
            EXPECT_NE(result.out.find("console:\n" + report.substr(1)), std::string::npos)
                << ending(result.out);
            EXPECT_NE(result.out.find(CLOSE_TEXT), std::string::npos) << ending(result.out);
        } else {
            EXPECT_NE(result.out.find("still answering\n"), std::string::npos)
                << ending(result.out);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RunawayRecursionTest,
                         testing::ValuesIn(withAndWithoutConsole<RecursionCase>(SHAPES)),
                         shapeName);

} // namespace
