// Crashes of a beginner's program, without and with the console, its standard
// output and error in one pipe as `program >file 2>&1` has them: what it
// printed before a crash comes out before the report, every crash reports
// however many come, and a crash inside the allocator leaves the program
// running.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "consolecases.h"
#include "endtexts.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::occurrences;

struct Shape {
    std::string name;
    std::string printed; // the output before the first report
    std::string label;   // the reports'; empty: any signal's, as the allocator decides
    std::string details;
    int reports = 1;
    int exitStatus = 0; // -1: ends by the signal
    int signal = 0;
    std::string after = ""; // the output after the reports
    std::string shown = ""; // what the console shows before the report, where not `printed`
    // Printed before each report, with # standing for the report's number from 0; the program
    // waits for a line after each report.
    std::string beforeEach = "";
};

const std::string EXCEPTION_LABEL = "A C++ standard exception was thrown during program execution";
const std::string LISTENER_FAILED = "std::runtime_error listener failed";

const Shape SHAPES[] = {
    // Part of a line, then a crash on the program's thread.
    {"cout", "start\nfirst is ", SEGFAULT_LABEL, SEGFAULT_DETAILS},
    {"divide", "start\n100 / 0 is ", ARITHMETIC_LABEL, ARITHMETIC_DETAILS},
    // printf goes around the console.
    {"printf", "start\nvalue: ", SEGFAULT_LABEL, SEGFAULT_DETAILS, 1, 0, 0, "", "start\n"},
    {"abort", "start\nchecking... ", ABORT_LABEL, ABORT_DETAILS},
    // Line-buffered by the console; unbuffered without it.
    {"cerr", "start\nwarning: ", SEGFAULT_LABEL, SEGFAULT_DETAILS},
    // Whole lines that a pipe's buffer still holds, then part of one.
    {"rows", "start\nrow 0 is 0\nrow 1 is 1\nrow 2 is 4\nrow 3 is ", SEGFAULT_LABEL,
     SEGFAULT_DETAILS},
    // Part of a line on a library helper thread, and in a function on the GUI thread, whose
    // crash ends the process.
    {"helper", "start\nfirst is ", SEGFAULT_LABEL, SEGFAULT_DETAILS},
    {"gui", "start\nfirst is ", SEGFAULT_LABEL, SEGFAULT_DETAILS, 1, -1, SIGSEGV},
    // An exception that escapes a function on the GUI thread, and a listener, after a line of
    // printf and part of one; a prompt the program's thread left unfinished, then a crash on the
    // GUI thread.
    {"gui-throw", "start\nprintf line\npartial ", EXCEPTION_LABEL, LISTENER_FAILED, 1, -1, SIGABRT},
    {"listener-throw", "start\nprintf line\npartial ", EXCEPTION_LABEL, LISTENER_FAILED, 1, -1,
     SIGABRT},
    {"gui-prompt", "start\nEnter a number: ", SEGFAULT_LABEL, SEGFAULT_DETAILS, 1, -1, SIGSEGV},
    // An exception that escapes the program's function once the console's echo is off.
    {"echo-off", "start\nprintf line\n", EXCEPTION_LABEL, "std::runtime_error main failed", 1, 0, 0,
     "", "start\n"},
    // Four program threads at once; a program thread, then the program's main thread.
    {"threads", "start\n", SEGFAULT_LABEL, SEGFAULT_DETAILS, 4, 0, 0, "still running\n"},
    {"twice", "start\n", SEGFAULT_LABEL, SEGFAULT_DETAILS, 2, 0, 0, "still running\n"},
    // More crashes than the GUI thread takes at once, one after another, each after part of a
    // line.
    {"many", "start\n", SEGFAULT_LABEL, SEGFAULT_DETAILS, 70, 0, 0, "still running\n", "",
     "C# partial "},
    // A write after free into the allocator's cache, then 300 lines: on the code before the GUI
    // thread's queue was mended, with the console, the crash struck holding the queue's lock.
    {"cache", "", "", ""},
};

struct CrashCase {
    Shape shape;
    bool console;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << c.shape.name;
}

std::string crashName(const testing::TestParamInfo<CrashCase>& info) {
    std::string name = (info.param.console ? "console_" : "plain_") + info.param.shape.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string expectedOutput(const Shape& shape, const std::string& program) {
    std::string out = shape.printed;
    for (int k = 0; k < shape.reports; k++) {
        std::string before = shape.beforeEach;
        size_t number = before.find('#');
        if (number != std::string::npos) {
            before.replace(number, 1, std::to_string(k));
        }
        out += before + crashReport(program, shape.label, shape.details);
    }
    return out + shape.after;
}

// A runtime folder of its own keeps Qt's warning about a missing one out of the output.
class CrashReportsTest : public testing::TestWithParam<CrashCase> {
protected:
    TempFolder runtimeFolder;
};

TEST_P(CrashReportsTest, ReportsEveryCrashAfterWhatWasPrinted) {
    const Shape& shape = GetParam().shape;
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    if (shape.name == "cache") {
        GTEST_SKIP() << "the sanitizer's allocator keeps no such cache";
    }
#endif
    std::string program = GetParam().console ? "crash_reports_console" : "crash_reports";
    // A program that lives on gets a line once it has reported: it then ends without
    // flushing stdout, which would bring lost text out late.
    bool livesOn = shape.exitStatus >= 0 && (!shape.label.empty() || shape.name == "cache");
    childprocess::ChildOptions options;
    options.inputTrigger = livesOn ? REPORT_END : "";
    options.triggerCount = shape.reports;
    options.linePerTrigger = !shape.beforeEach.empty();
    options.environment = "XDG_RUNTIME_DIR=" + runtimeFolder.path;
    options.joinedStreams = true;
    std::vector<ChildResult> results =
        childprocess::runChildren(childprocess::runsPerCase(),
                                  {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, shape.name,
                                   shape.shown.empty() ? shape.printed : shape.shown},
                                  options);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        if (shape.exitStatus >= 0) {
            EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n"
                                       << result.out;
            EXPECT_EQ(result.exitStatus, shape.exitStatus) << result.out;
        } else {
            EXPECT_EQ(result.signal, shape.signal) << result.out;
        }
        if (!shape.label.empty()) {
            // Exactly what was printed, then each report: nothing lost, late or twice.
            EXPECT_EQ(result.out, expectedOutput(shape, program));
        } else {
            // Where the allocator crashes decides the signal and what was printed before.
            EXPECT_EQ(occurrences(result.out, "*** The " + program + " program has terminated"), 1u)
                << result.out;
            EXPECT_EQ(occurrences(result.out, REPORT_END), 1u) << result.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashReportsTest,
                         testing::ValuesIn(withAndWithoutConsole<CrashCase>(SHAPES)), crashName);

} // namespace
