// A crash signal that one thread sends another among three that print at once, without and with
// the console, standard output a pipe or a file: the program reports once, its target stops
// holding no wake, no stream, nothing of the allocator's (the heap stays in use, so fork still
// works) and no lock of the dynamic loader's, and the other two print every line once, whole and in
// order, to the end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "support/threadlines.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::ending;
using childprocess::occurrences;
using threadlines::Expected;

const int LINES = 4000;

struct SentCrashCase {
    std::string work;
    bool console;
    bool toFile;
};

void PrintTo(const SentCrashCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << c.work << (c.toFile ? " to a file" : " to a pipe");
}

std::string sendName(const testing::TestParamInfo<SentCrashCase>& info) {
    return std::string(info.param.console ? "console_" : "plain_") + info.param.work +
           (info.param.toFile ? "_file" : "_pipe");
}

std::string expectedReport(const std::string& program, const std::string& work) {
    return work == "abort" ? crashReport(program, ABORT_LABEL, ABORT_DETAILS)
                           : crashReport(program, SEGFAULT_LABEL, SEGFAULT_DETAILS);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class SentCrashTest : public testing::TestWithParam<SentCrashCase> {};

TEST_P(SentCrashTest, OthersPrintEveryLineToTheEnd) {
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    GTEST_SKIP() << "a sent signal may stop a thread inside the sanitizer's own allocator, whose "
                    "locks no crash lets go";
#endif
    const SentCrashCase& c = GetParam();
    const std::string program = c.console ? "sent_crash_console" : "sent_crash";
    childprocess::ChildOptions options;
    options.inputTrigger = REPORT_END;
    options.outputToFile = c.toFile;
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(), {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, c.work},
        options);
    const std::string report = expectedReport(program, c.work);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n"
                                   << ending(result.err);
        EXPECT_EQ(result.exitStatus, 0) << ending(result.err);
        EXPECT_EQ(occurrences(result.err, report), 1u) << ending(result.err);
        EXPECT_EQ(threadlines::faultsIn(result.out, {{"printer 1", LINES}, {"printer 2", LINES}}),
                  "");
        EXPECT_EQ(threadlines::faultsIn(result.out, {{"printer 0", 0}}, Expected::cutShort), "");
        EXPECT_TRUE(endsWith(result.out, "\nforked\ndone\n")) << ending(result.out);
    }
}

std::vector<SentCrashCase> sentCrashCases() {
    std::vector<SentCrashCase> cases;
    for (bool console : {false, true}) {
        for (bool toFile : {false, true}) {
            for (std::string work :
                 {"printf", "abort", "returns", "canvas", "cout", "allocates", "loader"}) {
                cases.push_back({work, console, toFile});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sends, SentCrashTest, testing::ValuesIn(sentCrashCases()), sendName);

} // namespace
