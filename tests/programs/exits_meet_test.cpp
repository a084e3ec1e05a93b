// Ends that meet, and crash signals raised on a thread itself, sent to a thread as it ends, or sent
// to the whole program by another process or by the program itself, without and with the console,
// standard output a file: exits that meet end the process once, with the status of the first and
// no report; a raised crash reports once and nothing after it runs on its thread; a crash signal
// that comes as its thread ends reports once, and the thread ends so that its join returns; a crash
// signal sent to the whole program ends it by that signal after one report.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::ending;
using childprocess::occurrences;

// Runs a child program many times for each way of ending it and compares exit status, ending
// signal, standard output and error output with what that way allows. The case list pairs a mode
// with an outcome, and the outcome decides three things: what triggers the harness waits for,
// whether the program gets a signal argument, and which checks apply. All runs of a case finish
// before the first is checked, and checking stops at the first run that fails.
const std::string REPORT_START = "*** TOLVANE C++ LIBRARY";

// endedBySignal: the test sends the signal; killedItself: the program does.
enum class Outcome { exitsOnce, raisedCrash, reportedAtThreadEnd, endedBySignal, killedItself };

// A signal of 0 means the case names none: it then stays out of the printed text and the test
// name. The status is compared only for outcomes where the program exits by itself, so cases that
// end by a signal leave it at 0.
struct ExitsMeetCase {
    std::string mode;
    bool console;
    Outcome outcome;
    int status = 0;
    int signal = 0;
};

// Every signal but SIGABRT becomes "segv", so a third signal in the case list would need its own
// word here and its own report in reportOf.
std::string signalArgument(int signal) {
    return signal == SIGABRT ? "abrt" : "segv";
}

void PrintTo(const ExitsMeetCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << c.mode;
    if (c.signal != 0) {
        *out << " by signal " << c.signal;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique. The signal number keeps apart the two cases that share a mode: with signal 6,
// "kill-process" in the console becomes "console_kill_process_6".
std::string meetingName(const testing::TestParamInfo<ExitsMeetCase>& info) {
    std::string name = std::string(info.param.console ? "console_" : "plain_") + info.param.mode;
    if (info.param.signal != 0) {
        name += "_" + std::to_string(info.param.signal);
    }
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return name;
}

childprocess::ChildOptions optionsFor(const ExitsMeetCase& c) {
    childprocess::ChildOptions options;
    options.outputToFile = true;
    // A raised crash leaves the program running, so its input waits for the end of the report.
    // Where the test itself sends the signal, it waits for "ready", so that the signal does not
    // come before the program has got that far. The other outcomes need no trigger.
    if (c.outcome == Outcome::raisedCrash) {
        options.inputTrigger = REPORT_END;
    } else if (c.outcome == Outcome::endedBySignal) {
        options.inputTrigger = "ready\n";
        options.signalOnTrigger = c.signal;
    }
    return options;
}

std::string reportOf(const std::string& program, int signal) {
    return signal == SIGABRT ? crashReport(program, ABORT_LABEL, ABORT_DETAILS)
                             : crashReport(program, SEGFAULT_LABEL, SEGFAULT_DETAILS);
}

class ExitsMeetTest : public testing::TestWithParam<ExitsMeetCase> {};

TEST_P(ExitsMeetTest, EndsOnceAsTheFirstAsked) {
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    const Outcome outcome = GetParam().outcome;
    // Only cases without a sent signal go on under these sanitizers.
    if (outcome != Outcome::exitsOnce && outcome != Outcome::raisedCrash) {
        GTEST_SKIP() << "a sent signal may stop a thread inside the sanitizer's own allocator";
    }
#endif
    const ExitsMeetCase& c = GetParam();
    const std::string program = c.console ? "exits_meet_console" : "exits_meet";
    std::vector<std::string> command = {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, c.mode};
    // In these two outcomes the program sends the signal, so it must be told which one. For
    // endedBySignal the signal travels in the options instead.
    if (c.outcome == Outcome::reportedAtThreadEnd || c.outcome == Outcome::killedItself) {
        command.push_back(signalArgument(c.signal));
    }
    std::vector<ChildResult> results =
        childprocess::runChildren(childprocess::runsPerCase(), command, optionsFor(c));
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        // A process killed by a signal has no exit status to compare, so the signal and the single
        // report are checked and the rest is skipped.
        if (c.outcome == Outcome::endedBySignal || c.outcome == Outcome::killedItself) {
            EXPECT_EQ(result.signal, c.signal) << "status " << result.exitStatus << "\n"
                                               << ending(result.err);
            EXPECT_EQ(occurrences(result.err, reportOf(program, c.signal)), 1u)
                << ending(result.err);
            continue;
        }
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n"
                                   << ending(result.err);
        EXPECT_EQ(result.exitStatus, c.status) << ending(result.err);
        if (c.outcome == Outcome::exitsOnce) {
            // Counts just the opening words, so a report with any label or details fails the case,
            // not only the two that reportOf builds.
            EXPECT_EQ(occurrences(result.err, REPORT_START), 0u) << ending(result.err);
            continue;
        }
        if (c.outcome == Outcome::reportedAtThreadEnd) {
            EXPECT_EQ(occurrences(result.err, reportOf(program, c.signal)), 1u)
                << ending(result.err);
            // The whole output is compared in order, so the three thread-local lines must come
            // after "before" and ahead of "joined": the thread's last work has to be done when the
            // join returns. In plain "ending-thread" nothing may stand between the two.
            const std::string threadLocalLines =
                c.mode == "ending-thread-local"
                    ? "thread-local goes 0\nthread-local goes 1\nthread-local goes 2\n"
                    : "";
            EXPECT_EQ(result.out, "start\nbefore\n" + threadLocalLines + "joined\n");
            continue;
        }
        // The raise and kill-self cases leave their signal at 0, so the expected one is named
        // here.
        EXPECT_EQ(occurrences(result.err, reportOf(program, SIGSEGV)), 1u) << ending(result.err);
        EXPECT_EQ(occurrences(result.out, "before\n"), 1u) << result.out;
        EXPECT_EQ(occurrences(result.out, "AFTER"), 0u) << result.out;
        // Takes the last five characters. The min keeps the subtraction from wrapping on short
        // output: 12 characters start at 7, while 3 characters start at 0 and fail the comparison
        // instead of throwing.
        EXPECT_EQ(result.out.substr(result.out.size() - std::min<size_t>(result.out.size(), 5)),
                  "done\n")
            << result.out;
    }
}

// Yields 33 cases: 16 plain ones and 17 with the console, which adds quit-exit. Five modes run
// once for each of the two signals.
std::vector<ExitsMeetCase> exitsMeetCases() {
    std::vector<ExitsMeetCase> cases;
    for (bool console : {false, true}) {
        cases.push_back({"close-exit", console, Outcome::exitsOnce, 0});
        cases.push_back({"two-exits", console, Outcome::exitsOnce, 3});
        cases.push_back({"graphics-exit", console, Outcome::exitsOnce, 0});
        cases.push_back({"exit-in-handler", console, Outcome::exitsOnce, 5});
        if (console) {
            cases.push_back({"quit-exit", console, Outcome::exitsOnce, 0});
        }
        cases.push_back({"raise", console, Outcome::raisedCrash, 0});
        cases.push_back({"kill-self", console, Outcome::raisedCrash, 0});
        for (int signal : {SIGSEGV, SIGABRT}) {
            cases.push_back({"printers", console, Outcome::endedBySignal, 0, signal});
            cases.push_back({"ending-thread", console, Outcome::reportedAtThreadEnd, 0, signal});
            cases.push_back(
                {"ending-thread-local", console, Outcome::reportedAtThreadEnd, 0, signal});
            cases.push_back({"kill-process", console, Outcome::killedItself, 0, signal});
            cases.push_back({"kill-process-thread", console, Outcome::killedItself, 0, signal});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Meets, ExitsMeetTest, testing::ValuesIn(exitsMeetCases()), meetingName);

} // namespace
