#include "system/exceptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <initializer_list>
#include <iostream>
#include <string_view>
#include <sys/syscall.h>
#include <typeinfo>
#include <unistd.h>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "io/openfiles.h"
#include "io/platform.h"
#include "private/hooks.h"
#include "private/init.h"
#include "system/crashchannel.h"
#include "system/crashreleasedmutex.h"
#include "system/endinghandlers.h"
#include "system/error.h"
#include "system/sentcrash.h"
#include "system/signalstack.h"
#include "system/spareheap.h"
#include "system/stoppedwakes.h"
#include "system/streamlocks.h"
#include "util/strlib.h"

namespace exceptions {
namespace {

// SIGBUS too, a crash as much as the others (a mapped file cut short, say).
const int HANDLED_SIGNALS[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS};

const char* const STACK_OVERFLOW_HINT =
    "*** Hint: the stack overflowed, most likely by infinite recursion.\n\n";

// A signal's report fits with the longest application name kept.
const std::size_t APPLICATION_NAME_CAPACITY = 256;
const std::size_t SIGNAL_LABEL_CAPACITY = 128;
const std::size_t SIGNAL_REPORT_CAPACITY = 2048;

std::terminate_handler previousTerminateHandler = nullptr;
// Set before a crashed thread's report: from then on that thread never goes
// on, since it can be neither unwound nor ended, and holds what it held.
std::atomic<bool> threadStopped(false);

// Text built in memory of its own, with no allocation: what a signal handler may use.
template <std::size_t CAPACITY>
class FixedText {
public:
    // Cut at the capacity.
    void append(const char* text, std::size_t size) {
        std::size_t copied = std::min(size, CAPACITY - _size);
        std::memcpy(_text + _size, text, copied);
        _size += copied;
    }

    void appendNumber(unsigned number) {
        char digits[16];
        std::size_t count = 0;
        do {
            digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        append(digits + sizeof digits - count, count);
    }

    std::string_view view() const { return std::string_view(_text, _size); }

private:
    char _text[CAPACITY];
    std::size_t _size = 0;
};

template <typename Text>
void appendText(Text& out, std::string_view text) {
    out.append(text.data(), text.size());
}

// The application's name, kept where a signal handler can read it without Qt.
FixedText<APPLICATION_NAME_CAPACITY>& applicationNameCopy() {
    static FixedText<APPLICATION_NAME_CAPACITY> copy;
    return copy;
}

void copyApplicationName() {
    QByteArray name = QCoreApplication::applicationName().toUtf8();
    FixedText<APPLICATION_NAME_CAPACITY> copy;
    appendText(copy, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    applicationNameCopy() = copy;
}

// Made when the handlers are installed and kept up to date, since a handler cannot ask Qt.
void keepApplicationNameCopy() {
    copyApplicationName();
    static bool followed = false;
    if (followed || !QCoreApplication::instance()) {
        return;
    }
    followed = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::applicationNameChanged,
                     copyApplicationName);
}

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
    CrashDescription crash = describeCurrentException();
    reportFatalEvent(crash.label, crash.details);
}

void tellConsoleIfStudentThread() {
    if (GThread::iAmRunningOnTheStudentThread()) {
        tolvanelib::studentThreadHasExited("Terminated");
    }
}

// Straight to the process's standard error, touching neither the console nor the C library's
// stream, as a crash may have struck inside either.
void writeToRealStandardError(std::string_view text) {
    platform::filelib_writeAll(STDERR_FILENO, text.data(), text.size());
}

// Every line of the details is indented like the first.
template <typename Text>
void composeReport(Text& out, std::string_view appName, std::string_view label,
                   std::string_view details) {
    appendText(out, "\n*** TOLVANE C++ LIBRARY\n*** The ");
    appendText(out, appName);
    appendText(out, " program has terminated unexpectedly (crashed)\n*** ");
    appendText(out, label);
    appendText(out, "\n\n    ");
    for (std::size_t end = details.find('\n'); end != std::string_view::npos;
         end = details.find('\n')) {
        appendText(out, details.substr(0, end + 1));
        appendText(out, "    ");
        details.remove_prefix(end + 1);
    }
    appendText(out, details);
    appendText(out, "\n\n*** To get more information about a program crash,\n"
                    "*** run your program again under the debugger.\n\n");
}

std::string reportText(const std::string& label, const std::string& details) {
    std::string report;
    composeReport(report, QCoreApplication::applicationName().toStdString(), label, details);
    return report;
}

// An exception's report, on a thread that goes on to end or stop, goes where a signal's does: to
// the process's standard error, whether or not the console echoes, and into the console. What the
// thread printed and left unfinished goes out first.
void writeReport(std::string_view report) {
    std::cerr.flush();
    std::cout.flush();
    tolvanelib::flushStreamUnlessStuck(stdout);
    writeToRealStandardError(report);
    if (auto showInConsole = tolvanelib::getConsoleHooks().showCrashReport) {
        showInConsole(std::string(report));
    }
}

// Built in memory of its own, with no allocation, as the signal may have struck inside malloc.
FixedText<SIGNAL_REPORT_CAPACITY> signalReport(int signal, const char* hint) {
    FixedText<SIGNAL_LABEL_CAPACITY> label;
    const char* details = "No details were provided about the error";
    if (signal == SIGSEGV) {
        appendText(label, "A segmentation fault (SIGSEGV) occurred");
        details = "This error indicates your program attempted to dereference a pointer\n"
                  "to an invalid memory address (possibly out of bounds, deallocated, nullptr, "
                  "...)";
    } else if (signal == SIGABRT) {
        appendText(label, "An abort error (SIGABRT) was raised");
        details = "This error is raised by system functions that detect corrupt state";
    } else if (signal == SIGFPE) {
        appendText(label, "An arithmetic error (SIGFPE) occurred");
        details = "This error happens when dividing by zero or producing numeric overflow";
    } else {
        appendText(label, "A fatal error (signal ");
        label.appendNumber(static_cast<unsigned>(signal));
        appendText(label, ") was received");
    }
    appendText(label, " during program execution");
    FixedText<SIGNAL_REPORT_CAPACITY> report;
    composeReport(report, applicationNameCopy().view(), label.view(), details);
    appendText(report, hint);
    return report;
}

// The process ends after the report: what the program printed before the crash goes out first,
// every thread's unfinished console text and what the standard streams' buffers hold, unless the
// crash struck inside the writing of it.
void endProcessAfterCrash(int signal, std::string_view report) {
    for (FILE* stream : {stdout, stderr}) {
        if (!tolvanelib::streamLockHeldHere(stream)) {
            tolvanelib::flushStreamUnlessStuck(stream);
        }
    }
    if (auto writeUnfinishedOutput = tolvanelib::getConsoleHooks().writeUnfinishedOutputAtCrash) {
        writeUnfinishedOutput();
    }
    writeToRealStandardError(report);
    tolvanelib::openfiles::removeAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The thread stops for good, and the process goes on. The thread may hold any lock: the
// allocator's (a double free, or a stack that ran out inside malloc), a standard stream's (a bad
// pointer printed) or one of the library's. It lets them go, or gives the heap up, and passes on
// any wake it took, so that no other thread waits for it. What it printed before the crash and left
// unfinished goes out before the report, unless the crash struck inside the writing of it: the GUI
// thread hands its console output over, flushes stdout's buffer and writes the report, or, when it
// does not take the report in time, this thread does the last two.
[[noreturn]] void stopThreadAfterCrash(std::string_view report, const void* context) {
    if (tolvanelib::isInsideAllocator()) {
        tolvanelib::abandonHeap();
    }
    const bool heldStandardOutput = tolvanelib::releaseStreamLocksHeldHere();
    tolvanelib::releaseCrashReleasedLocksHeldHere();
    tolvanelib::passOnWakesTakenHere(context);
    const bool taken = !QtGui::exitHasBegun() &&
                       tolvanelib::handCrashToGuiThread(
                           report, GThread::iAmRunningOnTheStudentThread(), heldStandardOutput);
    if (!taken) {
        if (!heldStandardOutput) {
            tolvanelib::flushStreamUnlessStuck(stdout);
        }
        writeToRealStandardError(report);
    }
    interruptIfDebug();
    native_thread_park();
}

// A crash signal sent to a thread whose function is over: it comes only once the thread holds
// nothing of the library's, the allocator's or the streams', and the thread goes on to its end once
// the report is out.
void reportCrashAtThreadEnd(std::string_view report) {
    const bool taken =
        !QtGui::exitHasBegun() &&
        tolvanelib::handCrashToGuiThread(report, GThread::iAmRunningOnTheStudentThread(), false);
    if (!taken) {
        tolvanelib::flushStreamUnlessStuck(stdout);
        writeToRealStandardError(report);
    }
    interruptIfDebug();
    tolvanelib::crashTakenAtThreadEnd();
}

// The handlers stay in place: any other thread that crashes later reports too. A forked child
// has no GUI thread to go on with: a crash ends it, as it would without the library. Nor does a
// crash signal sent to the whole program, which asks for its end. A thread whose function is over
// when a crash signal is sent to it reports and ends, so that a join of it returns.
void handleFatalSignal(int signal, bool stackOverflow, const void* context, bool sent = false,
                       bool endsProgram = false) {
    threadStopped = true;
    const auto report = signalReport(signal, stackOverflow ? STACK_OVERFLOW_HINT : "");
    if (GThread::iAmRunningOnTheQtGuiThread() || QtGui::isForkedChild() || endsProgram) {
        endProcessAfterCrash(signal, report.view());
        return;
    }
    if (sent && tolvanelib::crashDueAtThreadEnd()) {
        reportCrashAtThreadEnd(report.view());
        return;
    }
    stopThreadAfterCrash(report.view(), context);
}

// Whether a debugger traces the process, as the kernel's status of the process says; read
// without the heap.
bool debuggerAttached() {
    int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    char status[4096];
    ssize_t size = read(file, status, sizeof status - 1);
    close(file);
    if (size <= 0) {
        return false;
    }
    status[size] = '\0';
    const char* field = std::strstr(status, "TracerPid:");
    if (!field) {
        return false;
    }
    field += std::strlen("TracerPid:");
    while (*field == ' ' || *field == '\t') {
        field++;
    }
    return *field >= '1' && *field <= '9';
}

// A fault the processor raised just below the thread's stack, not a signal
// sent by raise or kill (whose information holds no address).
bool stackOverflowed(int signal, const siginfo_t* info) {
    return signal == SIGSEGV && info && info->si_code > 0 &&
           tolvanelib::isStackOverflow(info->si_addr);
}

// A signal sent within the process to a thread whose crash was already reported as it ended asks
// for nothing more.
void onFatalSignal(int signal, siginfo_t* info, void* context) {
    const bool sent = tolvanelib::sentByAnother(signal, info, context);
    if (sent) {
        if (tolvanelib::sentToTheWholeProgram(info)) {
            tolvanelib::noteProgramEndingCrash();
        } else if (tolvanelib::crashAlreadyTakenAtThreadEnd() &&
                   !tolvanelib::programEndingCrashHere()) {
            return;
        }
        if (tolvanelib::deferSentCrash(signal) || tolvanelib::holdBackWhileBusy(signal)) {
            return;
        }
    }
    handleFatalSignal(signal, stackOverflowed(signal, info), context, sent,
                      tolvanelib::programEndingCrashHere());
}

// The handler runs on the thread's signal stack, as its own stack may be used up. A system call
// that a held-back signal broke off goes on as if nothing had come.
void installSignalHandlers() {
    keepApplicationNameCopy();
    tolvanelib::learnStreamLocks();
    tolvanelib::prepareSentCrashes();
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : HANDLED_SIGNALS) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    tolvanelib::addEndingHandler(onFatalSignal);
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

// The debugger stops at the trap; ignored meanwhile, the trap then ends nothing once the
// program goes on.
void interruptIfDebug() {
    if (!debuggerAttached()) {
        return;
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    sigaction(SIGTRAP, &ignore, &previous);
    std::raise(SIGTRAP);
    sigaction(SIGTRAP, &previous, nullptr);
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

bool threadStoppedByCrash() {
    return threadStopped;
}

void tolvaneLibSignalHandler(int signal) {
    handleFatalSignal(signal, false, nullptr);
}

// A thread that the terminate handler stops was not unwound: it lets go of the library's locks
// and the standard streams' first, as the report may need them and the exit waits for the
// streams'. On the GUI thread, or in a forked child, the process ends by
// SIGABRT after the report, as after a crash signal there.
void tolvaneLibTerminateHandler() {
    threadStopped = true;
    if (GThread::iAmRunningOnTheQtGuiThread() || QtGui::isForkedChild()) {
        CrashDescription crash = describeCurrentException();
        endProcessAfterCrash(SIGABRT, reportText(crash.label, crash.details));
        std::abort();
    }
    tolvanelib::releaseStreamLocksHeldHere();
    tolvanelib::releaseCrashReleasedLocksHeldHere();
    reportCurrentException();
    interruptIfDebug();
    tellConsoleIfStudentThread();
    native_thread_park();
}

} // namespace exceptions
