/*
 * Runs the selected tests one after another and reports them on the console, in a window, or both.
 * runSimpleTests prepares the groups and picks the chosen ones; runSelectedGroups then moves each
 * selected test from RUNNING to its result, refreshing the page around each step. runSingleTest
 * turns whatever the callback does, returning or throwing, into a result and an indented detail
 * text. Leak counts and gDetails are shared by all tests, so they are cleared before each one.
 */
#include "testing/simpletest.h"

#include "console/console.h"
#include "system/error.h"
#include "testing/memorydiagnostics.h"
#include "testing/resultswindow.h"
#include "util/strlib.h"

#include <QLoggingCategory>
#include <exception>
#include <iostream>
#include <sstream>

namespace SimpleTest {

const std::string NORMAL = "\033[0m";
const std::string RED = "\033[31m";
const std::string BLUE = "\033[34m";
const std::string GREEN = "\033[32m";
const std::string YELLOW = "\033[33m";
const std::string BOLD = "\033[1m";
const std::string FAINT = "\033[2m";

// Label, style class and console colour for each result. Both the page and the console report look
// results up here, so a new TestResult needs an entry.
const Map<TestResult, status_info> info{
    {WAITING, {"&nbsp;", "waiting", FAINT}},   {RUNNING, {"Running...", "running", BLUE}},
    {PASS, {"Correct", "pass", GREEN + BOLD}}, {FAIL, {"Incorrect", "fail", RED + BOLD}},
    {LEAK, {"Leak", "leak", YELLOW + BOLD}},   {EXCEPTION, {"Exception", "exception", RED + BOLD}},
};

} // namespace SimpleTest

namespace {

const int NAME_FIELD_WIDTH = 25;
const std::string DETAIL_INDENT = "    ";

// Filled by addDetail while a test runs. The text is used only when the callback returns normally;
// after an exception the exception's own message takes its place.
Vector<std::string> gDetails;

std::string errorExceptionDetail(const ErrorException& ex) {
    return "Test failed due to the program triggering an ErrorException.\n"
           "\n"
           "This means that the test did not fail because of a call\n"
           "to EXPECT() or EXPECT_ERROR() failing, but rather because\n"
           "some code explicitly called the error() function.\n"
           "\n"
           "Error: " +
           ex.getMessage();
}

std::string standardExceptionDetail(const std::exception& ex) {
    return std::string("Test failed due to the program triggering an exception.\n"
                       "\n"
                       "This means that the test did not fail because of a call\n"
                       "to EXPECT() or an EXPECT_ERROR() failing, but rather because\n"
                       "some code - probably an internal C++ library - triggered\n"
                       "an error.\n"
                       "\n"
                       "Error: ") +
           ex.what() + "\n";
}

const char* const UNKNOWN_EXCEPTION_DETAIL =
    "Test failed due to the program triggering an unknown type\n"
    "of exception. \n"
    "\n"
    "This means that the test did not fail because of a call\n"
    "to EXPECT() or an EXPECT_ERROR() failing, but rather because\n"
    "some code triggered an error whose format we couldn't\n"
    "recognize.\n"
    "\n";

std::string allocationReport(const std::map<std::string, int>& mismatches) {
    std::string report = "\nTest had allocation count mismatch with these types:\n";
    // A positive count means objects outlived the test, a negative one that more were destroyed
    // than created: -2 is reported as 2 more deallocated. Zero does not occur, as typesWithErrors
    // leaves it out.
    for (const auto& [type, count] : mismatches) {
        report += DETAIL_INDENT + type;
        if (count > 0) {
            report += ": Leaked " + pluralize(count, "object") + ".\n";
        } else {
            report += ": Deallocated " + pluralize(-count, "more object") + " than allocated.\n";
        }
    }
    return report;
}

// Every line, the empty ones too, four blanks in.
std::string indented(const std::string& detail) {
    std::string result;
    for (const std::string& line : stringSplit(detail, "\n")) {
        result += DETAIL_INDENT + line + "\n";
    }
    return result;
}

bool reportsOnConsole(Where where) {
    return where == WHERE_CONSOLE || where == WHERE_BOTH;
}

bool showsWindow(Where where) {
    return where == WHERE_WINDOW || where == WHERE_BOTH;
}

// The name cut or filled with dots to its field.
std::string nameField(const std::string& name) {
    // Cutting first keeps the fill length from going below zero: a 10-character name gets 15 dots,
    // one of 25 or more gets none.
    std::string field = name.substr(0, NAME_FIELD_WIDTH);
    return field + std::string(NAME_FIELD_WIDTH - field.size(), '.');
}

} // namespace

bool runSimpleTests(Choice choice, Where where) {
    return SimpleTest::runSimpleTests(choice, where);
}

void addDetail(const std::string& text) {
    gDetails.add(text);
}

namespace SimpleTest {

bool runSimpleTests(Choice choice, Where where) {
    // Silences Qt's font warnings before any window opens, so they do not mix with the report.
    QLoggingCategory::setFilterRules("qt.qpa.fonts.warning=false");
    Vector<TestGroup> groups = prepareGroups(gTestsMap());
    // When the selection fails, nothing runs and no window opens.
    if (!selectChosenGroup(groups, choice)) {
        return false;
    }
    runSelectedGroups(groups, where);
    return true;
}

void runSelectedGroups(Vector<TestGroup>& groups, Where where) {
    // Takes the report when the console is not wanted, so the loop below can write without asking
    // each time.
    std::ostringstream discarded;
    std::ostream& report = reportsOnConsole(where) ? std::cout : discarded;
    // Stays null without a window, and displayResults then skips the page.
    GBrowserPane* pane = nullptr;
    std::string css;
    if (showsWindow(where)) {
        pane = tolvanelib::openResultsWindow();
        css = tolvanelib::readResultsStyleSheet();
    }
    // Shows the tests as waiting before the first one starts. The -1 total marks a run in
    // progress, so the page has no score yet.
    displayResults(pane, css, groups, -1, -1);

    int run = 0;
    int passed = 0;
    for (TestGroup& group : groups) {
        if (!group.selected) {
            continue;
        }
        report << "\n[SimpleTest] ---- Tests from " << group.name << " -----\n";
        for (Test& test : group.tests) {
            test.result = RUNNING;
            displayResults(pane, css, groups, -1, -1);
            // Flushed before the test runs, so if the test hangs or crashes, the last line on the
            // console names it.
            report << "[SimpleTest] starting" << test.location << nameField(test.name) << "... "
                   << std::flush;
            runSingleTest(test);
            run++;
            // Only PASS counts: a test that leaks ran to its end but is not among the passed.
            passed += test.result == PASS ? 1 : 0;
            const status_info& status = info[test.result];
            std::string label = status.label;
            // The escape codes are written only when the graphical console is off and the text
            // goes to a terminal or plain output.
            if (!getConsoleEnabled()) {
                label = status.color + label + NORMAL;
            }
            report << " =  " << label << "\n" << test.detail << std::flush;
            displayResults(pane, css, groups, -1, -1);
        }
    }
    // With the real totals this call produces the final page, score included, and returns the
    // praise for the console's last line.
    std::string praise = displayResults(pane, css, groups, passed, run);
    report << "You passed " << passed << " of " << run << " tests. " << praise << "\n\n"
           << std::flush;
}

void runSingleTest(Test& test) {
    // Without this, objects leaked by the previous test would be blamed on this one.
    MemoryDiagnostics::clear();
    gDetails.clear();
    // The handlers go from specific to general. TestFailedException is itself a std::exception, so
    // its handler must come before that one, or failed checks would be reported as unexpected
    // exceptions.
    try {
        test.callback();
        test.detail = stringJoin(gDetails, "\n");
        // Read after the callback has returned, when the locals of the test body are already
        // destroyed. A test that throws skips this step, so its leaks are not reported.
        std::map<std::string, int> mismatches = MemoryDiagnostics::typesWithErrors();
        test.result = mismatches.empty() ? PASS : LEAK;
        if (!mismatches.empty()) {
            // Appended, so details the test added itself stay in front of the leak report.
            test.detail += allocationReport(mismatches);
        }
    } catch (const TestFailedException& ex) {
        test.result = FAIL;
        test.detail = std::string(ex.what()) + "\n";
    } catch (const ErrorException& ex) {
        test.result = EXCEPTION;
        test.detail = errorExceptionDetail(ex);
    } catch (const std::exception& ex) {
        test.result = EXCEPTION;
        test.detail = standardExceptionDetail(ex);
    } catch (...) {
        test.result = EXCEPTION;
        test.detail = UNKNOWN_EXCEPTION_DETAIL;
    }
    // Applies to every outcome, since each branch above has set the detail by now.
    test.detail = indented(test.detail);
}

} // namespace SimpleTest
