// Runs the programs that end while a file is being written beside its target: whatever the way
// the process ends, the target keeps its old contents and nothing else is left beside it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"

namespace {

using childprocess::ChildResult;

// One row of the WAYS table, which fills the fields by position, so their order here must match
// the rows.
struct Way {
    std::string program;
    std::string name;
    int exitStatus; // -1 when the child must end by a signal
    // 0 when the child must exit by itself. These values mirror ChildResult: an exit with status 3
    // is 3 and 0, an end by SIGINT is -1 and SIGINT.
    int signal;
    std::string out;
};

// GoogleTest prints a case's parameter with this, so a failure names the program and its way.
std::ostream& operator<<(std::ostream& out, const Way& way) {
    return out << way.program << " " << way.name;
}

// A file that cannot be opened gives an empty text, which then fails the comparison with "old".
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

class WriterLeftoversTest : public testing::TestWithParam<Way> {};

TEST_P(WriterLeftoversTest, LeaveOnlyTheOldTarget) {
    const Way& way = GetParam();
    // All runs of a case share this folder; each child makes its own below it, named by its
    // process id, so runs at the same time stay apart.
    TempFolder runs;
    const int count = childprocess::runsPerCase();
    // The empty trigger closes each child's standard input at once.
    std::vector<ChildResult> results = childprocess::runChildren(
        count, {std::string(TOLVANE_PROGRAMS_DIR) + "/" + way.program, way.name, runs.path}, "");
    for (const ChildResult& result : results) {
        EXPECT_EQ(result.exited, way.signal == 0) << result.err;
        EXPECT_EQ(result.signal, way.signal) << result.err;
        EXPECT_EQ(result.exitStatus, way.exitStatus) << result.err;
        EXPECT_EQ(result.out, way.out);
        // Only a crash on the GUI thread, which ends the process, reports.
        bool crashed = way.signal == SIGSEGV || way.signal == SIGABRT;
        EXPECT_EQ(result.err.find("TOLVANE C++ LIBRARY") != std::string::npos, crashed)
            << result.err;
    }
    int folders = 0;
    for (const auto& run : std::filesystem::directory_iterator(runs.path)) {
        folders++;
        // Names are gathered, not just counted, so that a failure shows what was left behind.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(run.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"target.bin"}) << run.path();
        EXPECT_EQ(contentsOf(run.path() / "target.bin"), "old") << run.path();
    }
    // Without this count, children that never made their folder would pass the loop above
    // unchecked: two runs must leave two folders.
    EXPECT_EQ(folders, count);
}

// Fork-exit expects 6, which the parent returns if its new file outlives the child's exit; 7 would
// mean it was gone. The ignored and handled SIGINT rows expect SIGTERM, the signal sent second.
const Way WAYS[] = {
    {"writer_leftovers", "exit", 3, 0, ""},
    {"writer_leftovers", "exit-while-helper-writes", 4, 0, ""},
    {"writer_leftovers", "fork-exit", 6, 0, ""},
    {"writer_leftovers", "download-exit", 5, 0, ""},
    {"writer_leftovers", "SIGTERM-while-writers-come-and-go", -1, SIGTERM, ""},
    {"writer_leftovers", "download-SIGINT", -1, SIGINT, ""},
    {"writer_leftovers", "download-SIGTERM", -1, SIGTERM, ""},
    {"writer_leftovers", "download-SIGHUP", -1, SIGHUP, ""},
    {"writer_leftovers", "download-SIGINT-ignored", -1, SIGTERM, ""},
    {"writer_leftovers", "download-SIGINT-own-handler", -1, SIGTERM, ""},
    {"writer_leftovers", "download-gui-signal", -1, SIGSEGV, ""},
    {"writer_leftovers", "download-gui-error", -1, SIGABRT, ""},
    {"writer_leftovers_console", "exit", 3, 0, ""},
    {"writer_leftovers_console", "download-close-console", 0, 0, CLOSE_TEXT},
    {"writer_leftovers_console", "download-SIGINT", -1, SIGINT, ""},
    {"writer_leftovers_console", "download-SIGTERM", -1, SIGTERM, ""},
    {"writer_leftovers_console", "download-SIGHUP", -1, SIGHUP, ""},
};

// Cases are numbered by their row, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Ways, WriterLeftoversTest, testing::ValuesIn(WAYS));

} // namespace
