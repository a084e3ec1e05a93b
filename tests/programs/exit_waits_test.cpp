// Programs whose end waits on their own threads or processes, without and
// with the console: a global destructor that joins a thread still printing,
// and a forked child that prints and exits, crashes, exits waiting for a lock
// that no thread of it will let go, exits as the program starts, is one of many
// forked by threads at once or beside a listener that keeps the GUI thread
// busy, or has an exit handler that waits a few seconds before it writes its
// line. Each must end with its status, every line whole, no waiting handler cut
// short, and print nothing on standard error that the program did not print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"
#include "support/threadlines.h"
#include "system/sanitizers.h"
#include "waitingmodes.h"

namespace {

using childprocess::ChildResult;

struct WaitCase {
    std::string program;
    std::string mode;
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) {
    return out << c.program << " " << c.mode;
}

// The line that a waiting child's exit handler writes to standard output and to a file of its
// own.
std::string handlerLine(const std::string& mode) {
    return mode + " handler done\n";
}

std::string forkOutput(const std::string& mode) {
    if (mode == "fork-at-start") {
        return "child ended with 7\n";
    }
    if (mode == "fork-threads") {
        return "parent before fork\n80 children ended with 7\n";
    }
    if (mode == "fork-beside-listener") {
        return "parent before fork\n40 children ended with 7\n";
    }
    if (isWaitingMode(mode)) {
        return "parent before fork\n" + handlerLine(mode) + "child ended with 7\n";
    }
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

// The lines the waiting handlers wrote to their files, one file a child.
std::vector<std::string> linesWritten(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ostringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        lines.push_back(text.str());
    }
    return lines;
}

// A runtime folder of its own keeps Qt's start-up warning about a missing one off standard error.
class ExitWaitsTest : public testing::TestWithParam<WaitCase> {
protected:
    TempFolder runtimeFolder;
};

TEST_P(ExitWaitsTest, EndsWithItsStatusEveryLineWhole) {
    const WaitCase& c = GetParam();
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    if (c.mode == "fork-held-lock" || c.mode == "fork-thread-join") {
        GTEST_SKIP() << "the sanitizer ends a forked child that starts a thread, as the child's "
                        "guard against an exit that waits for good does";
    }
    if (c.mode == "fork-signal") {
        GTEST_SKIP() << "the sanitizer holds a signal's handler back until its thread leaves "
                        "the semaphore's wait, which only the handler ends";
    }
    if (c.mode == "fork-clone-vm") {
        GTEST_SKIP() << "the sanitizer's clone sets its state up afresh in the new process, as "
                        "after a fork, and so in the memory it shares with the child";
    }
#endif
    TempFolder lineFiles;
    childprocess::ChildOptions options;
    options.environment = "XDG_RUNTIME_DIR=" + runtimeFolder.path;
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/" + c.program, c.mode, lineFiles.path}, options);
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
        // Qt's exit handlers, run in a child, warned of timers stopped from the wrong thread.
        if (c.mode == "fork-crash") {
            EXPECT_NE(result.err.find(SEGFAULT_LABEL), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("Qt internal warning"), std::string::npos) << result.err;
        } else {
            EXPECT_TRUE(result.err.empty()) << result.err.substr(0, 2000);
        }
    }
    if (isWaitingMode(c.mode)) {
        EXPECT_EQ(linesWritten(lineFiles.path),
                  std::vector<std::string>(results.size(), handlerLine(c.mode)));
    }
}

std::vector<WaitCase> waitCases() {
    std::vector<WaitCase> cases;
    for (std::string program : {"exit_waits", "exit_waits_console"}) {
        for (std::string mode :
             {"logger", "logger-listener", "fork", "fork-crash", "fork-held-lock", "fork-at-start",
              "fork-threads", "fork-beside-listener"}) {
            cases.push_back({program, mode});
        }
        for (const char* mode : WAITING_MODES) {
            cases.push_back({program, mode});
        }
    }
    return cases;
}

std::string waitName(const testing::TestParamInfo<WaitCase>& info) {
    std::string name = info.param.program + "_" + info.param.mode;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ends, ExitWaitsTest, testing::ValuesIn(waitCases()), waitName);

} // namespace
