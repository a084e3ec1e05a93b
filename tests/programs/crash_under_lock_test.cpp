// A crash inside an allocation made under each of the library's locks that the GUI thread waits
// for: the report appears, and the GUI thread goes on showing output, painting and running
// listeners, until a listener ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::ending;

const std::string PROGRAM = "crash_under_lock";

// The crash inside the allocation is expected as an abort, so the label and details are SIGABRT's.
// The text is looked for whole, from its heading to the closing advice.
const std::string REPORT = crashReport(PROGRAM, ABORT_LABEL, ABORT_DETAILS);

class CrashUnderLockTest : public testing::TestWithParam<std::string> {};

// The parameter is passed on as the program's argument and picks the branch of crashUnderLock, so
// it must be spelled as it is there: an unknown name matches no branch.
TEST_P(CrashUnderLockTest, LeavesTheGuiThreadGoingOn) {
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's and its test hook";
#endif
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/" + PROGRAM, GetParam()}, "");
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
        // The program ends with 3 when its ticks went on but the console's transcript no longer
        // held the first tick's line.
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_NE(result.err.find(REPORT), std::string::npos) << result.err;
        EXPECT_NE(result.out.find("before the crash\n"), std::string::npos) << ending(result.out);
        // The bound must equal the program's TICKS_AFTER_CRASH: with a larger one here, the
        // program would exit before printing the last line looked for.
        for (int tick = 1; tick <= 5; tick++) {
            EXPECT_NE(result.out.find("tick after crash " + std::to_string(tick) + "\n"),
                      std::string::npos)
                << ending(result.out);
        }
    }
}

std::string lockName(const testing::TestParamInfo<std::string>& param) {
    std::string name = param.param;
    // GoogleTest takes only letters, digits and underscores in a parameter's name, so
    // "console-output" becomes "console_output".
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Locks, CrashUnderLockTest,
                         testing::Values("canvas", "repaints", "console-output", "transcript",
                                         "listeners"),
                         lockName);

} // namespace
