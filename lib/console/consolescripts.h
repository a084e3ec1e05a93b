#pragma once

#include <string>

class GConsoleWindow;
class GThread;

// Numbered input scripts and expected-output files, and the wait for the
// program's end before its output is compared.
namespace tolvanelib {

// The first input script and the first expected-output file of test number,
// searched in the working directory, then in its "input" and "output"
// folders; "" where none is found.
void findNumberedTestFiles(int number, std::string& inputScript, std::string& expectedOutput);

// Waits up to 20 seconds for program to end, then compares the console's
// output with expectedFile; gives up silently when it still runs. With no
// program it ends at once.
void compareOutputWhenFinished(GConsoleWindow* console, GThread* program,
                               const std::string& expectedFile);

} // namespace tolvanelib
