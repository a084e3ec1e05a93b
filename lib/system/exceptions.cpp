#include "system/exceptions.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <iostream>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

#include "graphics/gthread.h"
#include "private/init.h"
#include "system/error.h"
#include "system/signalstack.h"
#include "util/strlib.h"

namespace exceptions {
namespace {

const int HANDLED_SIGNALS[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT};

const char* const STACK_OVERFLOW_HINT =
    "*** Hint: the stack overflowed, most likely by infinite recursion.\n\n";

std::terminate_handler previousTerminateHandler = nullptr;
volatile sig_atomic_t debugInterruptState = -1;

std::string& programName() {
    static std::string name;
    return name;
}

void setSignalHandlersToDefault() {
    for (int signal : HANDLED_SIGNALS) {
        std::signal(signal, SIG_DFL);
    }
}

struct CrashDescription {
    std::string label;
    std::string details;
};

CrashDescription describeCurrentException() {
    CrashDescription crash{"An exception was thrown during program execution",
                           "(details of exception unknown)"};
    std::exception_ptr current = std::current_exception();
    if (!current) {
        return crash;
    }
    try {
        std::rethrow_exception(current);
    } catch (const ErrorException& ex) {
        crash.label = "A fatal error was reported:";
        crash.details = ex.what();
    } catch (const std::exception& ex) {
        crash.label = "A C++ standard exception was thrown during program execution";
        crash.details = demangle(typeid(ex).name()) + " " + ex.what();
    } catch (const std::string& text) {
        crash.details = text;
    } catch (const char* text) {
        crash.details = text;
    } catch (int number) {
        crash.details = "int exception " + integerToString(number);
    } catch (double number) {
        crash.details = "double exception " + realToString(number);
    } catch (...) {
        crash.label = "An unexpected exception was thrown during program execution";
    }
    return crash;
}

void reportCurrentException() {
    setSignalHandlersToDefault();
    CrashDescription crash = describeCurrentException();
    reportFatalEvent(crash.label, crash.details);
}

void tellConsoleIfStudentThread() {
    if (GThread::iAmRunningOnTheStudentThread()) {
        tolvanelib::studentThreadHasExited("Terminated");
    }
}

// A crash on the GUI thread may have struck inside the console or Qt, and
// the process ends right after the report: it goes straight to the process's
// standard error, touching neither.
void writeToRealStandardError(const std::string& text) {
    std::fflush(stderr);
    const char* rest = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(STDERR_FILENO, rest, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        rest += written;
        left -= static_cast<size_t>(written);
    }
}

std::string reportText(const std::string& label, const std::string& details) {
    std::string indentedDetails = details;
    stringReplaceInPlace(indentedDetails, "\n", "\n    ");
    std::string appName = QCoreApplication::applicationName().toStdString();
    std::ostringstream report;
    report << "\n"
           << "*** TOLVANE C++ LIBRARY\n"
           << "*** The " << appName << " program has terminated unexpectedly (crashed)\n"
           << "*** " << label << "\n"
           << "\n"
           << "    " << indentedDetails << "\n"
           << "\n"
           << "*** To get more information about a program crash,\n"
           << "*** run your program again under the debugger.\n"
           << "\n";
    return report.str();
}

void writeReport(const std::string& report) {
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        writeToRealStandardError(report);
        return;
    }
    std::cerr << report << std::flush;
}

void debugTrapHandler(int) {
    debugInterruptState = 0;
    std::signal(SIGTRAP, SIG_DFL);
}

void handleFatalSignal(int signal, const char* hint) {
    setSignalHandlersToDefault();
    std::string label = "A fatal error (signal " + integerToString(signal) + ") was received";
    std::string details = "No details were provided about the error";
    if (signal == SIGSEGV) {
        label = "A segmentation fault (SIGSEGV) occurred";
        details = "This error indicates your program attempted to dereference a pointer\n"
                  "to an invalid memory address (possibly out of bounds, deallocated, nullptr, "
                  "...)";
    } else if (signal == SIGABRT) {
        label = "An abort error (SIGABRT) was raised";
        details = "This error is raised by system functions that detect corrupt state";
    } else if (signal == SIGFPE) {
        label = "An arithmetic error (SIGFPE) occurred";
        details = "This error happens when dividing by zero or producing numeric overflow";
    }
    writeReport(reportText(label + " during program execution", details) + hint);
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        std::raise(signal);
        return;
    }
    interruptIfDebug();
    tellConsoleIfStudentThread();
    native_thread_park();
}

// A fault the processor raised just below the thread's stack, not a signal
// sent by raise or kill (whose information holds no address).
bool stackOverflowed(int signal, const siginfo_t* info) {
    return signal == SIGSEGV && info && info->si_code > 0 &&
           tolvanelib::isStackOverflow(info->si_addr);
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
    handleFatalSignal(signal, stackOverflowed(signal, info) ? STACK_OVERFLOW_HINT : "");
}

// The handler runs on the thread's signal stack, as its own stack may be used up.
void installSignalHandlers() {
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : HANDLED_SIGNALS) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signal : HANDLED_SIGNALS) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

std::string demangle(const char* mangledName) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    if (status != 0 || !readable) {
        return mangledName;
    }
    std::string result = readable;
    std::free(readable);
    return result;
}

std::string getProgramName() {
    return programName();
}

bool getTopLevelExceptionHandlerEnabled() {
    return std::get_terminate() == tolvaneLibTerminateHandler;
}

void handleEscapedException() {
    if (!getTopLevelExceptionHandlerEnabled()) {
        throw;
    }
    reportCurrentException();
    interruptIfDebug();
    tellConsoleIfStudentThread();
    native_thread_exit();
}

void interruptIfDebug() {
    if (debugInterruptState == -1) {
        debugInterruptState = 1;
        std::signal(SIGTRAP, debugTrapHandler);
        std::raise(SIGTRAP);
    } else if (debugInterruptState == 1) {
        std::raise(SIGTRAP);
    }
}

void reportFatalEvent(const std::string& label, const std::string& details) {
    writeReport(reportText(label, details));
}

void setProgramName(char* name) {
    programName() = name ? name : "";
}

void setTopLevelExceptionHandlerEnabled(bool enabled) {
    if (enabled) {
        std::terminate_handler previous = std::set_terminate(tolvaneLibTerminateHandler);
        if (previous != tolvaneLibTerminateHandler) {
            previousTerminateHandler = previous;
        }
        installSignalHandlers();
        return;
    }
    if (previousTerminateHandler) {
        std::set_terminate(previousTerminateHandler);
    }
    setSignalHandlersToDefault();
}

void tolvaneLibSignalHandler(int signal) {
    handleFatalSignal(signal, "");
}

void tolvaneLibTerminateHandler() {
    reportCurrentException();
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        std::abort();
    }
    interruptIfDebug();
    tellConsoleIfStudentThread();
    native_thread_park();
}

} // namespace exceptions
