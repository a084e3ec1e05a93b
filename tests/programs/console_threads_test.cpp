// Runs the program whose threads write both standard streams at once and
// checks that every line reached the real streams whole and once, each
// thread's in its order: through the console's echo, and after the console
// gave the streams back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/childprocess.h"
#include "support/threadlines.h"

namespace {

using childprocess::ChildResult;

class ConsoleThreadsProgramTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ConsoleThreadsProgramTest, EveryLineReachesTheRealStreamsWholeOnce) {
    // As the program writes them: eight threads of 2000 lines, the odd ones on standard error.
    threadlines::Writers outWriters;
    threadlines::Writers errWriters;
    for (int t = 0; t < 8; t++) {
        (t % 2 == 0 ? outWriters : errWriters)[(t % 2 == 0 ? "out" : "err") + std::to_string(t)] =
            2000;
    }
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/console_threads", GetParam()}, "");
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(threadlines::faultsIn(result.out, outWriters), "");
        EXPECT_EQ(threadlines::faultsIn(result.err, errWriters), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ConsoleThreadsProgramTest,
                         ::testing::Values("console", "handed-back"),
                         [](const ::testing::TestParamInfo<std::string>& mode) {
                             return mode.param == "console" ? "Console" : "HandedBack";
                         });

} // namespace
