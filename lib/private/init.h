#pragma once

#include <string>

// The program's own main function, defined by the program and run on the
// student thread; its result decides nothing.
int studentMain();

// The whole life of a program: start-up, the student thread beside the Qt
// event loop, and the exit through the loop's end.
int libraryMain(int argc, char** argv);

// Registers the compiled-in icons with Qt's resource system.
void initResourcesOutsideNamespace();

namespace tolvanelib {

bool exitEnabled();
void initializeLibrary(int argc, char** argv);
void initializeStudentThread();
void parseArgsQt(int argc, char** argv);
void setExitEnabled(bool enabled);
void shutdownLibrary();
void studentThreadHasExited(const std::string& reason);

} // namespace tolvanelib

namespace std {

// The library's exit routine; raises an error instead while exit is disabled.
[[noreturn]] void __tolvanelib__exitLibrary(int status);

} // namespace std
