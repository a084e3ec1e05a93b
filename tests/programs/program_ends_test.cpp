// Every way a beginner's program ends, without and with the console, without
// and with an open window, with its last output buffered or flushed: the
// status, standard output and crash report must be the same every time.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;

const int PRINTED_LINES = 20;

const std::string ERROR_LABEL = "A fatal error was reported:";

enum Needs { ANY, WINDOW, CONSOLE };

struct Path {
    std::string name;
    int exitStatus; // -1: ends by the signal
    int signal;
    std::string label; // the crash report's; empty: no report
    std::string details;
    Needs needs;
    std::string errorText = ""; // standard error holds it
    std::string hint = "";      // the line that follows the report
};

// How each path ends: a close of the console (after the main function ended
// or crashed, or by Ctrl+Q) adds the window-close text.
const Path PATHS[] = {
    {"return", 0, 0, "", "", ANY},
    {"exit", 4, 0, "", "", ANY},
    {"exit-helper", 5, 0, "", "", ANY},
    {"exit-listener", 6, 0, "", "", ANY},
    {"exit-graphics", 0, 0, "", "", ANY},
    {"close-exit", 0, 0, "", "", WINDOW},
    {"quit-key", 0, 0, "", "", CONSOLE},
    {"end-of-input", 0, 0, "", "", ANY},
    {"crash", 0, 0, ERROR_LABEL, "bad index", ANY},
    {"crash-helper", 7, 0, ERROR_LABEL, "helper failed", ANY},
    // A crash on the GUI thread in the middle of the console's append.
    {"append-crash-signal", -1, SIGSEGV, SEGFAULT_LABEL, SEGFAULT_DETAILS, CONSOLE},
    {"append-crash-error", -1, SIGABRT, ERROR_LABEL, "append failed", CONSOLE},
    // Error output written on the GUI thread in the middle of the append.
    {"append-print", 4, 0, "", "", CONSOLE, "inside append\n"},
    // Infinite recursion on the student thread, a helper thread and the GUI thread;
    // any other segmentation fault gets no hint.
    {"stack-overflow", 0, 0, SEGFAULT_LABEL, SEGFAULT_DETAILS, ANY, "", STACK_OVERFLOW_HINT},
    {"stack-overflow-helper", 8, 0, SEGFAULT_LABEL, SEGFAULT_DETAILS, ANY, "", STACK_OVERFLOW_HINT},
    {"stack-overflow-gui", -1, SIGSEGV, SEGFAULT_LABEL, SEGFAULT_DETAILS, ANY, "",
     STACK_OVERFLOW_HINT},
    {"wild-pointer", 0, 0, SEGFAULT_LABEL, SEGFAULT_DETAILS, ANY},
    // Faults met with a lock held: the allocator's, and the output's own.
    {"delete-twice", 0, 0, ABORT_LABEL, ABORT_DETAILS, ANY},
    {"print-dangling", 0, 0, SEGFAULT_LABEL, SEGFAULT_DETAILS, ANY},
};

const Path DIALOG_CLOSED = {"dialog-closed", 3, 0, "", "", ANY};

struct EndCase {
    Path path;
    bool console;
    bool window;
    bool flushed;
};

bool crashesInAppend(const EndCase& c) {
    return c.path.name.rfind("append-crash", 0) == 0;
}

std::string expectedOutput(const EndCase& c) {
    if (crashesInAppend(c)) {
        return "line 1\n"; // echoed before the append that crashed
    }
    if (c.path.name == "stack-overflow-gui") {
        return ""; // crashes before the main function prints
    }
    std::string out;
    if (c.console && c.path.name == "end-of-input") {
        out += "\n"; // the console echoes the line that end of input ended
    }
    for (int k = 1; k <= PRINTED_LINES; k++) {
        out += "line " + std::to_string(k) + "\n";
    }
    out += "Goodbye\n";
    if (c.path.name == "dialog-closed") {
        out += "still running\n";
    }
    bool consoleClosed =
        c.console && (c.path.name == "return" || c.path.name == "quit-key" ||
                      c.path.name == "end-of-input" || c.path.name == "crash" ||
                      c.path.name == "stack-overflow" || c.path.name == "wild-pointer" ||
                      c.path.name == "delete-twice" || c.path.name == "print-dangling");
    if (consoleClosed || c.path.name == "close-exit") {
        out += CLOSE_TEXT;
    }
    return out;
}

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << (c.window ? "window, " : "")
         << (c.flushed ? "flushed, " : "buffered, ") << c.path.name;
}

std::string endName(const testing::TestParamInfo<EndCase>& info) {
    const EndCase& c = info.param;
    std::string name = std::string(c.console ? "console_" : "") + (c.window ? "window_" : "") +
                       (c.flushed ? "flushed_" : "buffered_") + c.path.name;
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
}

std::vector<EndCase> endCases() {
    std::vector<EndCase> cases;
    for (bool console : {false, true}) {
        for (bool window : {false, true}) {
            for (bool flushed : {false, true}) {
                for (const Path& path : PATHS) {
                    if ((path.needs == WINDOW && !window) || (path.needs == CONSOLE && !console)) {
                        continue;
                    }
                    cases.push_back({path, console, window, flushed});
                }
            }
        }
    }
    for (bool flushed : {false, true}) {
        cases.push_back({DIALOG_CLOSED, false, false, flushed});
    }
    return cases;
}

class ProgramEndsTest : public testing::TestWithParam<EndCase> {};

TEST_P(ProgramEndsTest, EndsTheSameEveryTime) {
    const EndCase& c = GetParam();
#ifdef TOLVANE_UNDER_THREAD_SANITIZER
    if (!c.path.hint.empty()) {
        GTEST_SKIP() << "ThreadSanitizer's own call record overflows first";
    }
#endif
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    if (c.path.name == "delete-twice") {
        GTEST_SKIP() << "the sanitizer's allocator reports the double free itself";
    }
#endif
    std::string program = c.console ? "program_ends_console" : "program_ends";
    bool survivesCrash = c.path.exitStatus >= 0 && !c.path.label.empty();
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, c.path.name,
         c.window ? "window" : "nowindow", c.flushed ? "flushed" : "buffered"},
        survivesCrash ? REPORT_END + c.path.hint : "");
    std::string report = "*** " + c.path.label + "\n\n    " + c.path.details + "\n\n" +
                         "*** To get more information about a program crash,\n" + REPORT_END +
                         c.path.hint;
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        if (c.path.exitStatus >= 0) {
            EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n"
                                       << result.err;
            EXPECT_EQ(result.exitStatus, c.path.exitStatus);
        } else {
            EXPECT_EQ(result.signal, c.path.signal) << result.err;
        }
        EXPECT_EQ(result.out, expectedOutput(c));
        EXPECT_NE(result.err.find(c.path.errorText), std::string::npos) << result.err;
        if (c.path.label.empty()) {
            EXPECT_EQ(result.err.find("TOLVANE C++ LIBRARY"), std::string::npos) << result.err;
        } else {
            EXPECT_NE(result.err.find(report), std::string::npos) << result.err;
        }
        if (c.path.hint.empty()) {
            EXPECT_EQ(result.err.find(STACK_OVERFLOW_HINT), std::string::npos) << result.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramEndsTest, testing::ValuesIn(endCases()), endName);

} // namespace
