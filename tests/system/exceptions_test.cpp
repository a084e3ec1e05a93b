/*
 * Checks the fatal error report's text, the demangling of type names and the switching of the
 * top-level handlers. The report tests read real standard error through reportOf; the handler test
 * swaps the process's terminate handler and puts it back.
 */
#include "system/exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// Serves as a recognisable address to compare; a terminate handler must not return, hence the
// abort.
void otherTerminateHandler() {
    std::abort();
}

// The report goes straight to the process's standard error, which a file takes meanwhile.
std::string reportOf(const std::string& label, const std::string& details) {
    std::FILE* captured = std::tmpfile();
    int original = dup(STDERR_FILENO);
    dup2(fileno(captured), STDERR_FILENO);
    exceptions::reportFatalEvent(label, details);
    dup2(original, STDERR_FILENO);
    close(original);
    // Both descriptors share one file offset, so the position after the report is its length in
    // bytes.
    std::string report(static_cast<std::size_t>(std::ftell(captured)), '\0');
    std::rewind(captured);
    report.resize(std::fread(&report[0], 1, report.size(), captured));
    std::fclose(captured);
    return report;
}

} // namespace

TEST(ExceptionsTest, Demangle) {
    EXPECT_EQ(exceptions::demangle("St12out_of_range"), "std::out_of_range");
    // The mangled name of std::string depends on the standard library, so only the prefix is
    // compared.
    EXPECT_EQ(exceptions::demangle(typeid(std::string).name()).substr(0, 5), "std::");
    EXPECT_EQ(exceptions::demangle("not a type name"), "not a type name");
}

TEST(ExceptionsTest, ReportLayout) {
    QCoreApplication::setApplicationName("demo");
    EXPECT_EQ(reportOf("A fatal error was reported:", "bad index"),
              "\n"
              "*** TOLVANE C++ LIBRARY\n"
              "*** The demo program has terminated unexpectedly (crashed)\n"
              "*** A fatal error was reported:\n"
              "\n"
              "    bad index\n"
              "\n"
              "*** To get more information about a program crash,\n"
              "*** run your program again under the debugger.\n"
              "\n");
    // The final newline opens an empty third line, which is indented like the others.
    std::string twoLines = reportOf("label", "first\nsecond\n");
    EXPECT_NE(twoLines.find("\n    first\n    second\n    \n"), std::string::npos) << twoLines;
    QCoreApplication::setApplicationName("");
}

TEST(ExceptionsTest, HandlersSwitchOnAndOff) {
    std::terminate_handler original = std::set_terminate(otherTerminateHandler);
    EXPECT_FALSE(exceptions::getTopLevelExceptionHandlerEnabled());
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    // Enabling twice must not save the library's own handler as the previous one: a single disable
    // has to bring back otherTerminateHandler.
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    EXPECT_TRUE(exceptions::getTopLevelExceptionHandlerEnabled());
    exceptions::setTopLevelExceptionHandlerEnabled(false);
    EXPECT_FALSE(exceptions::getTopLevelExceptionHandlerEnabled());
    EXPECT_EQ(std::get_terminate(), otherTerminateHandler);
    std::set_terminate(original);
}

TEST(ExceptionsTest, DebugInterruptWithoutDebuggerDoesNothing) {
    exceptions::interruptIfDebug();
    exceptions::interruptIfDebug();
    SUCCEED();
}
