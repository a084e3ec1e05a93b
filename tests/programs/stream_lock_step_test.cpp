// A crash while a thread is halfway through a step of standard output's lock, without and with the
// console: a crash on another thread leaves the lock to it, and a crash signal sent to the thread
// itself waits until it is out of the step, so that the lock never stays taken with no holder; a
// crash signal sent to a third thread that ends meanwhile still reports once the step is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::occurrences;

struct StepCase {
    std::string mode;
    std::string out;
    std::string program;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) {
    return out << c.program << " " << c.mode;
}

class StreamLockStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(StreamLockStepTest, NoCrashLeavesTheLockWithoutHolder) {
    const StepCase& c = GetParam();
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "the sanitizer runs a signal's handler only where it sees a call, never "
                    "halfway through a step of the C library's lock";
#endif
#ifdef TOLVANE_UNDER_ADDRESS_SANITIZER
    if (c.mode != "crash-beside") {
        GTEST_SKIP() << "a sent signal may stop a thread inside the sanitizer's own allocator, "
                        "whose locks no crash lets go";
    }
#endif
    childprocess::ChildOptions options;
    options.inputTrigger = REPORT_END;
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(), {std::string(TOLVANE_PROGRAMS_DIR) + "/" + c.program, c.mode},
        options);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(occurrences(result.err, crashReport(c.program, SEGFAULT_LABEL, SEGFAULT_DETAILS)),
                  1u)
            << result.err;
    }
}

std::vector<StepCase> stepCases() {
    std::vector<StepCase> cases;
    for (std::string program : {"stream_lock_step", "stream_lock_step_console"}) {
        cases.push_back({"crash-beside", "the lock stayed with its holder\n", program});
        cases.push_back({"killed-in-step", "still printing\n", program});
        cases.push_back({"ends-beside-step", "still printing\n", program});
    }
    return cases;
}

std::string stepName(const testing::TestParamInfo<StepCase>& info) {
    std::string name = info.param.program + "_" + info.param.mode;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, StreamLockStepTest, testing::ValuesIn(stepCases()), stepName);

} // namespace
