// Runs the program whose threads write both standard streams at once and
// checks that every line reached the real streams whole and once, each
// thread's in its order: through the console's echo, after the console gave
// the streams back, and across the end of the program, which stops the
// threads partway, also after a crash stopped another thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "support/threadlines.h"

namespace {

using childprocess::ChildResult;
using threadlines::Expected;

struct ThreadsCase {
    std::string mode;
    Expected expected;
    std::string name;
    int crashes = 0;
};

std::ostream& operator<<(std::ostream& out, const ThreadsCase& c) {
    return out << c.mode;
}

class ConsoleThreadsProgramTest : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(ConsoleThreadsProgramTest, EveryLineReachesTheRealStreamsWholeOnce) {
    const ThreadsCase c = GetParam();
    // As the program writes them: eight threads of 2000 lines, the odd ones on standard error.
    threadlines::Writers outWriters;
    threadlines::Writers errWriters;
    for (int t = 0; t < 8; t++) {
        (t % 2 == 0 ? outWriters : errWriters)[(t % 2 == 0 ? "out" : "err") + std::to_string(t)] =
            2000;
    }
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/console_threads", c.mode}, "");
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out.find(CLOSE_TEXT) != std::string::npos,
                  c.expected == Expected::cutShort);
        EXPECT_EQ(childprocess::occurrences(result.err, "TOLVANE C++ LIBRARY"),
                  static_cast<size_t>(c.crashes));
        EXPECT_EQ(threadlines::faultsIn(result.out, outWriters, c.expected), "");
        EXPECT_EQ(threadlines::faultsIn(result.err, errWriters, c.expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleThreadsProgramTest,
    ::testing::Values(ThreadsCase{"console", Expected::all, "Console"},
                      ThreadsCase{"handed-back", Expected::all, "HandedBack"},
                      ThreadsCase{"across-the-end", Expected::cutShort, "AcrossTheEnd"},
                      ThreadsCase{"across-the-end-after-a-crash", Expected::cutShort,
                                  "AcrossTheEndAfterACrash", 1}),
    [](const ::testing::TestParamInfo<ThreadsCase>& c) { return c.param.name; });

} // namespace
