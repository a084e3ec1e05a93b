#pragma once

#include <string>

// Crash reporting: the library's terminate and signal handlers print a report
// on standard error. A crash on the GUI thread then ends the process; a crash
// on any other thread ends only that thread. The signal handler runs on the
// thread's signal stack (system/signalstack.h), so that a stack overflow is
// reported too, with a hint that names it.
namespace exceptions {

std::string demangle(const char* mangledName);
std::string getProgramName();
bool getTopLevelExceptionHandlerEnabled();

// Call from a catch block at the top of a library thread's function: reports
// the caught exception and ends the calling thread, or rethrows it when the
// library's handlers are off.
[[noreturn]] void handleEscapedException();

// Stops in the debugger when one is attached; otherwise does nothing.
void interruptIfDebug();
void reportFatalEvent(const std::string& label, const std::string& details);
void setProgramName(char* programName);
void setTopLevelExceptionHandlerEnabled(bool enabled);
// True once a crash has stopped a thread for good (a signal, or an exception
// that reached the terminate handler): that thread may hold any lock.
bool threadStoppedByCrash();
void tolvaneLibSignalHandler(int signal);
[[noreturn]] void tolvaneLibTerminateHandler();

} // namespace exceptions
