// Programs whose end waits on their own threads or processes, without and
// with the console: a global destructor that joins a thread still printing,
// and a forked child that prints and exits, crashes, or exits waiting for a
// lock that no thread of it will let go. Each must end with its status, every
// line whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "support/threadlines.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;

struct WaitCase {
    std::string program;
    std::string mode;
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) {
    return out << c.program << " " << c.mode;
}

std::string forkOutput(const std::string& mode) {
    std::string out = "parent before fork\n";
    for (int k = 0; k < 20; k++) {
        out += "child " + std::to_string(k) + "\n";
    }
    return out + (mode == "fork-crash" ? "child ended by signal 11\n" : "child ended with 3\n");
}

// The logger's lines, numbered from 0, whole and none missing up to where it was stopped.
std::string loggerFaults(const std::string& out) {
    int lines = static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    return threadlines::faultsIn(out, {{"log", lines}});
}

class ExitWaitsTest : public testing::TestWithParam<WaitCase> {};

TEST_P(ExitWaitsTest, EndsWithItsStatusEveryLineWhole) {
    const WaitCase& c = GetParam();
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    if (c.mode == "fork-held-lock") {
        GTEST_SKIP() << "the sanitizer ends a forked child that starts a thread, as the child's "
                        "guard against an exit stopped for good does";
    }
#endif
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(), {std::string(TOLVANE_PROGRAMS_DIR) + "/" + c.program, c.mode},
        "");
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        if (c.mode.rfind("logger", 0) == 0) {
            EXPECT_EQ(loggerFaults(result.out), "");
        } else {
            EXPECT_EQ(result.out, forkOutput(c.mode));
        }
        if (c.mode == "fork-crash") {
            EXPECT_NE(result.err.find(SEGFAULT_LABEL), std::string::npos) << result.err;
        }
    }
}

std::vector<WaitCase> allCases() {
    std::vector<WaitCase> cases;
    for (std::string program : {"exit_waits", "exit_waits_console"}) {
        for (std::string mode :
             {"logger", "logger-listener", "fork", "fork-crash", "fork-held-lock"}) {
            cases.push_back({program, mode});
        }
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<WaitCase>& info) {
    std::string name = info.param.program + "_" + info.param.mode;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ends, ExitWaitsTest, testing::ValuesIn(allCases()), caseName);

} // namespace
