// Runs the programs of this folder as child processes and checks how each
// one ends: exit status or signal, standard output and standard error.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "endtexts.h"
#include "support/childprocess.h"

namespace {

using childprocess::ChildResult;

std::string programPath(const std::string& name) {
    return std::string(TOLVANE_PROGRAMS_DIR) + "/" + name;
}

// The report indents only the start of the details, by four spaces. Details of several lines must
// therefore bring the indentation of their later lines with them: the thrown "first line\nsecond
// line" is expected as "first line\n    second line".
std::string exitPathReport(const std::string& label, const std::string& details) {
    return ::crashReport("exit_paths", label, details);
}

// The title without its state: the cases add suffixes such as " [Completed]" as the program is
// expected to print them.
const std::string CONSOLE_TITLE = "title: console_echo Console";

// Said in place of Qt's abort when no X display opens, before anything else runs.
const std::string NO_DISPLAY_ADVICE =
    "This program opens windows. Set DISPLAY, run it from a desktop, or start it with "
    "xvfb-run -a.\n";
// These strings are built at start-up in the order of their definitions, so this one has to stay
// below NO_DISPLAY_ADVICE and above EXIT_CASES, which copies it.
const std::string DISPLAY_NOT_SET =
    "No display was found: DISPLAY is not set.\n" + NO_DISPLAY_ADVICE;
// The display named here must be the one that the case sets in its environment, DISPLAY=:9876.
const std::string DISPLAY_NOT_OPENED =
    "No display was found: the display \":9876\" (DISPLAY) cannot be opened.\n" + NO_DISPLAY_ADVICE;

// The events of the window with every widget, used once by its drive.
const std::string ALL_WIDGETS_OUT =
    "click: button Press\n"
    "change: check box Check\n"
    "change: radio Right\n"
    "change: slider slider\n"
    "change: scroll bar scroll bar\n"
    "change: chooser green\n"
    "action: field hi\n"
    "slider 51, scroll bar 10, chooser green, check box 1, right 1\n" +
    CLOSE_TEXT;

// The cases fill the fields by position, so a new field belongs at the end, with a default, as
// environment has. The report is any text expected on standard error: the cases without a display
// put their advice there. The environment holds entries separated by spaces, either NAME=value or
// a name after a minus, as in the cases that expect DISPLAY to be unset.
struct ExitCase {
    std::string program;
    std::string argument;
    int exitStatus; // -1 when the child must end by a signal
    int signal;
    std::string out;
    std::string report; // empty: no crash report on standard error
    bool survivesCrash; // the child keeps running after the report
    std::string environment = "";
};

// GoogleTest prints a failing case through this operator. The environment is included because some
// cases differ in nothing else that is printed, such as those of "window_facts density".
std::ostream& operator<<(std::ostream& out, const ExitCase& c) {
    return out << c.program << " " << c.argument << " " << c.environment;
}

class ExitPathsTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitPathsTest, EndsAsExpected) {
    const ExitCase& c = GetParam();
    // A program that lives on after its crash waits for a line on standard input, which is sent
    // once the end of the report has appeared. In exit_paths that line wakes the notifier of
    // quitOnInput, which prints the student thread's state and ends the loop with 0.
    // "helper-exception" needs no line, although it outlives its report, because it ends the loop
    // itself.
    std::vector<ChildResult> results =
        childprocess::runChildren(childprocess::runsPerCase(), {programPath(c.program), c.argument},
                                  c.survivesCrash ? REPORT_END : "", c.environment);
    // The loop stops after the first run that fails, so that one fault is not told again for each
    // further run.
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        // An exit status means something only for a child that exited, so the signal is told first
        // when there was one.
        if (c.exitStatus >= 0) {
            EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
            EXPECT_EQ(result.exitStatus, c.exitStatus);
        } else {
            EXPECT_EQ(result.signal, c.signal);
        }
        // Standard output must match to the last character. For the student crashes this also
        // shows that the GUI thread still answered after the report, as "student running: 1" is
        // printed from there.
        EXPECT_EQ(result.out, c.out);
        // Standard error is only searched, so other messages there do no harm. Without an expected
        // report, the heading that starts each crash report must be absent.
        if (c.report.empty()) {
            EXPECT_EQ(result.err.find("TOLVANE C++ LIBRARY"), std::string::npos) << result.err;
        } else {
            EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
        }
    }
}

// The exit status is the event loop's, not what studentMain returns: "loop-ends" returns 7 but
// ends with 5, and "main-returns" prints its 7 and ends with 0. A loop that ends with 106 counts
// as a window close, giving status 0 and CLOSE_TEXT. In the density cases the ratio is the dpi
// divided by 96, so 144 gives 1.5 and 199 gives 2.07292; "high" turns to 1 between 199 and 200.
const ExitCase EXIT_CASES[] = {
    {"exit_paths", "loop-ends", 5, 0, "", "", false},
    {"exit_paths", "main-returns", 0, 0, "main returned 7\n", "", false},
    {"exit_paths", "loop-ends-106", 0, 0, CLOSE_TEXT, "", false},
    {"exit_paths", "window-close", 0, 0, CLOSE_TEXT, "", false},
    {"exit_paths", "exit-graphics", 0, 0, "", "", false},
    {"exit_paths", "exit-disabled", 3, 0,
     "Program tried to call exit(9) to quit. \n"
     "*** This function has been disabled; main should end through \n"
     "*** normal program control flow.\n",
     "", false},
    {"exit_paths", "exit-disabled-plain", 0, 0, "student running: 1\n",
     exitPathReport("A fatal error was reported:",
                    "Program tried to call exit(9) to quit. \n"
                    "    *** This function has been disabled; main should end through \n"
                    "    *** normal program control flow.\n    "),
     true},
    {"exit_paths", "student-error", 0, 0, "student running: 1\n",
     exitPathReport("A fatal error was reported:", "bad index"), true},
    {"exit_paths", "student-std", 0, 0, "student running: 1\n",
     exitPathReport("A C++ standard exception was thrown during program execution",
                    "std::out_of_range vector"),
     true},
    {"exit_paths", "student-int", 0, 0, "student running: 1\n",
     exitPathReport("An exception was thrown during program execution", "int exception 42"), true},
    {"exit_paths", "student-double", 0, 0, "student running: 1\n",
     exitPathReport("An exception was thrown during program execution", "double exception 2.5"),
     true},
    {"exit_paths", "student-string", 0, 0, "student running: 1\n",
     exitPathReport("An exception was thrown during program execution",
                    "first line\n    second line"),
     true},
    {"exit_paths", "student-custom", 0, 0, "student running: 1\n",
     exitPathReport("An unexpected exception was thrown during program execution",
                    "(details of exception unknown)"),
     true},
    {"exit_paths", "student-sigill", 0, 0, "student running: 1\n",
     exitPathReport("A fatal error (signal 4) was received during program execution",
                    "No details were provided about the error"),
     true},
    {"exit_paths", "student-sigsegv", 0, 0, "student running: 1\n",
     exitPathReport(SEGFAULT_LABEL, SEGFAULT_DETAILS), true},
    {"exit_paths", "student-sigbus", 0, 0, "student running: 1\n",
     exitPathReport("A fatal error (signal 7) was received during program execution",
                    "No details were provided about the error"),
     true},
    {"exit_paths", "helper-exception", 0, 0, "student carries on\n",
     exitPathReport("A fatal error was reported:", "helper failed"), false},
    {"exit_paths", "gui-exception", -1, SIGABRT, "",
     exitPathReport("A fatal error was reported:", "gui failed"), false},
    {"exit_paths", "gui-signal", -1, SIGSEGV, "", exitPathReport(SEGFAULT_LABEL, SEGFAULT_DETAILS),
     false},
    {"no_application", "enabled", 7, 0, "", "", false},
    {"console_flag", "", 0, 0, "console enabled: 1\n", "", false},
    {"window_sample", "drive", 0, 0,
     "timer\nmousepress at 60,70\nmouserelease at 60,70\nclick at 60,70\n"
     "keypress a\nkeyrelease a\nkeytype a\nclosing\nclose\n" +
         CLOSE_TEXT,
     "", false},
    {"all_widgets", "drive", 0, 0, ALL_WIDGETS_OUT, "", false},
    {"window_facts", "closing-exits", 0, 0, CLOSE_TEXT, "", false},
    {"window_facts", "exit-graphics", 0, 0, "", "", false},
    {"window_facts", "light", 0, 0,
     "before any window: dark 0, choice 1, probes 0\n"
     "dark 0, choice black, probes 2 then 0\n"
     "background white, text black\n",
     "", false},
    {"window_facts", "dark", 0, 0,
     "before any window: dark 0, choice 1, probes 0\n"
     "dark 1, choice white, probes 2 then 0\n"
     "background #101010, text #EEEEEE\n",
     "", false},
    {"window_facts", "density", 0, 0, "dpi 72\nratio 1\nhigh 0\nscaling 0\n", "", false,
     "QT_FONT_DPI=72"},
    {"window_facts", "density", 0, 0, "dpi 96\nratio 1\nhigh 0\nscaling 0\n", "", false,
     "QT_FONT_DPI=96"},
    {"window_facts", "density", 0, 0, "dpi 144\nratio 1.5\nhigh 0\nscaling 0\n", "", false,
     "QT_FONT_DPI=144"},
    {"window_facts", "density", 0, 0, "dpi 199\nratio 2.07292\nhigh 0\nscaling 0\n", "", false,
     "QT_FONT_DPI=199"},
    {"window_facts", "density", 0, 0, "dpi 200\nratio 2.08333\nhigh 1\nscaling 0\n", "", false,
     "QT_FONT_DPI=200"},
    {"console_echo", "close-from-program", 0, 0,
     "> hello\necho: hello\n> world\necho: world\n> bye\n" + CLOSE_TEXT, "", false},
    {"console_echo", "close-while-reading", 0, 0, "> hello\necho: hello\n> " + CLOSE_TEXT, "",
     false},
    {"console_echo", "complete-then-close", 0, 0,
     "> hi\necho: hi\n> bye\n" + CONSOLE_TITLE + " [Completed]\n" + CONSOLE_TITLE +
         " [Completed]\n" + CLOSE_TEXT,
     "", false},
    {"console_echo", "shutdown-checks", 0, 0,
     "before\nstreams given back: 1\nread after shutdown: ''\ntyping ignored: 1\n"
     "echo stays on: 1\n" +
         CONSOLE_TITLE + " [Shutdown] [Completed]\n" + CLOSE_TEXT,
     "", false},
    {"console_echo", "close-while-threads-read", 0, 0,
     "\n\n\n\nempty lines: 4 given back: 1\n" + CONSOLE_TITLE + " [Close] [Completed]\n", "",
     false},
    {"console_echo", "read-after-close", 0, 0,
     "> a\n> \ngot: '' 1 given back: 1\n" + CONSOLE_TITLE + " [Close] [Completed]\n", "", false},
    {"console_script", "1", 0, 0,
     "default background: 1, foreground: #123456\n> hello\necho: hello\n> bye\n"
     "Differences:\nNo differences found\n",
     "", false},
    {"console_script", "2", 0, 0,
     "default background: 1, foreground: #123456\n> hello\necho: hello\n> bye\n"
     "Differences:\nLine 2 does not match\nEXPECTED < echo: HELLO\nSTUDENT  > echo: hello\n",
     "", false},
    {"exit_paths", "main-returns", 1, 0, "", DISPLAY_NOT_SET, false, "-DISPLAY -QT_QPA_PLATFORM"},
    {"console_echo", "close-from-program", 1, 0, "", DISPLAY_NOT_SET, false,
     "-DISPLAY -QT_QPA_PLATFORM"},
    {"exit_paths", "main-returns", 1, 0, "", DISPLAY_NOT_OPENED, false,
     "DISPLAY=:9876 QT_QPA_PLATFORM=xcb"},
    // Other platforms need no display.
    {"exit_paths", "main-returns", 0, 0, "main returned 7\n", "", false,
     "-DISPLAY QT_QPA_PLATFORM=minimal"},
    {"no_application", "disabled", 11, 0,
     "Program tried to call exit(7) to quit. \n"
     "*** This function has been disabled; main should end through \n"
     "*** normal program control flow.\n",
     "", false},
};

// Without a name generator the tests are numbered by their place in the table, so a case put in
// the middle renumbers those after it. Names made from program and argument would clash, as
// "exit_paths main-returns" stands there four times.
INSTANTIATE_TEST_SUITE_P(Programs, ExitPathsTest, ::testing::ValuesIn(EXIT_CASES));

// The same on a real X server, where the window is drawn: its screenshot is kept beside the
// game's.
TEST(AllWidgetsOnX, DrivenAndPhotographed) {
    const std::string xvfbRun = TOLVANE_XVFB_RUN;
    // CMake leaves a value ending in NOTFOUND when it finds no such program, so both that and an
    // empty path skip the test.
    if (xvfbRun.empty() || xvfbRun.find("NOTFOUND") != std::string::npos) {
        GTEST_SKIP() << "no xvfb-run";
    }
    const std::string screenshot = std::string(E2E_ARTIFACTS_DIR) + "/all-widgets.png";
    std::filesystem::create_directories(E2E_ARTIFACTS_DIR);
    // A picture left by an earlier run would pass the check of the signature below even if this
    // run saved none.
    std::filesystem::remove(screenshot);
    // The option -a picks a free server number, so that runs side by side do not collide, and -s
    // hands the screen's size and depth to the server. The platform is set to xcb so that Qt draws
    // on that server.
    ChildResult result = childprocess::runChild({xvfbRun, "-a", "-s", "-screen 0 1024x768x24",
                                                 programPath("all_widgets"), "drive", screenshot},
                                                "", "QT_QPA_PLATFORM=xcb");
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    // The drive must give the same events here as in the table's "all_widgets" case, which shares
    // this text.
    EXPECT_EQ(result.out, ALL_WIDGETS_OUT);
    EXPECT_EQ(result.err.find("TOLVANE C++ LIBRARY"), std::string::npos) << result.err;
    std::ifstream png(screenshot, std::ios::binary);
    // The string starts as eight zero bytes, so a file that is missing or too short leaves some of
    // them in place and fails the comparison, with no separate check that the file opened.
    std::string signature(8, '\0');
    png.read(&signature[0], 8);
    // A PNG file starts with these eight bytes. None of them is zero, so comparing with a plain
    // literal covers them all.
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n") << screenshot;
}

} // namespace
