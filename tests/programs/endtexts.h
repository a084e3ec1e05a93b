// The texts the library writes when a program ends.
#pragma once

#include <string>

const std::string CLOSE_TEXT = "\n\n[Program exiting due to window close event]\n";

// The crash report's last lines.
const std::string REPORT_END = "*** run your program again under the debugger.\n\n";

const std::string SEGFAULT_LABEL =
    "A segmentation fault (SIGSEGV) occurred during program execution";
const std::string SEGFAULT_DETAILS =
    "This error indicates your program attempted to dereference a pointer\n"
    "    to an invalid memory address (possibly out of bounds, deallocated, nullptr, ...)";

// The line that follows the report of a segmentation fault that overflowed the stack.
const std::string STACK_OVERFLOW_HINT =
    "*** Hint: the stack overflowed, most likely by infinite recursion.\n\n";

const std::string ABORT_LABEL = "An abort error (SIGABRT) was raised during program execution";
const std::string ABORT_DETAILS =
    "This error is raised by system functions that detect corrupt state";

const std::string ARITHMETIC_LABEL =
    "An arithmetic error (SIGFPE) occurred during program execution";
const std::string ARITHMETIC_DETAILS =
    "This error happens when dividing by zero or producing numeric overflow";

// The whole report of a crash of the program, as the library writes it.
inline std::string crashReport(const std::string& program, const std::string& label,
                               const std::string& details) {
    return "\n*** TOLVANE C++ LIBRARY\n*** The " + program +
           " program has terminated unexpectedly (crashed)\n*** " + label + "\n\n    " + details +
           "\n\n*** To get more information about a program crash,\n" + REPORT_END;
}
