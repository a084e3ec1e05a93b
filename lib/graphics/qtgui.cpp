#include "graphics/qtgui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <pthread.h>
#include <unistd.h>

#include "graphics/geventqueue.h"
#include "graphics/gthread.h"
#include "private/displaycheck.h"
#include "private/init.h"
#include "system/error.h"
#include "system/exceptions.h"
#include "system/exitonce.h"
#include "system/forkedchildend.h"
#include "system/forkparking.h"
#include "system/streamlocks.h"

namespace {

// The close operation of a window that exits the program passes this code.
const int WINDOW_CLOSE_EXIT_STATUS = 106;
const char* const CLOSE_TEXT = "\n\n[Program exiting due to window close event]\n";

const char* const QT_MESSAGE_PATTERN = "Qt internal warning: %{message}\n"
                                       "  - pid: %{pid}\n"
                                       "  - thread: %{threadid}\n"
                                       "  - stack:\n"
                                       "      %{backtrace depth=20 separator=\"\n      \"}";

// The C library's exit, reached past the program's own exit, which sends a
// library program's calls to the library's exit routine (private/main.cpp).
[[noreturn]] void exitThroughProcessExit(int status) {
    tolvanelib::enterExitOnce();
    using ExitFunction = void (*)(int);
    static auto cLibraryExit = reinterpret_cast<ExitFunction>(dlsym(RTLD_NEXT, "exit"));
    if (cLibraryExit) {
        cLibraryExit(status);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

// After a crash the stopped thread may hold a standard stream's lock for good
// (its stack ran out inside a write), where it could not let go of it. A lock
// that a live thread holds for a moment is not stuck: the exit waits for it,
// or that thread's write and the exit's flush write the same text twice.
bool isStuck(FILE* stream) {
    return exceptions::threadStoppedByCrash() && tolvanelib::streamLockMayBeHeldByCrash(stream);
}

// With a stream stuck, the stream objects let go of both streams, which the
// console's echo writes together, so that nothing on the way out (the C++
// library's own flush at exit included) waits for the lock; the C library's
// exit, which takes no stream lock, flushes them.
void flushStandardStreams() {
    if (isStuck(stdout) || isStuck(stderr)) {
        for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) {
            stream->rdbuf(nullptr);
        }
        for (std::wostream* stream : {&std::wcout, &std::wcerr, &std::wclog}) {
            stream->rdbuf(nullptr);
        }
        return;
    }
    std::cout.flush();
    std::cerr.flush();
}

// The C library's exit ends with a flush of the standard streams that takes
// no lock: a line that another thread was writing then went out twice, or
// torn. This exit handler keeps both locks to the end, so that no other thread
// gets into either stream any more, unless a crash left one locked for good.
void holdStandardStreams() {
    for (FILE* stream : {stdout, stderr}) {
        if (!isStuck(stream)) {
            flockfile(stream);
        }
    }
}

// Registered before any of the program's static objects is made, the hold
// runs after their destructors, one of which may join a thread that prints,
// and after every exit handler registered later (Qt's among them).
struct StandardStreamsHold {
    StandardStreamsHold() { std::atexit(holdStandardStreams); }
};
__attribute__((init_priority(101))) StandardStreamsHold standardStreamsHold;

// Straight to the process's standard output, after what std::cout holds: the
// program's thread may be handing the console's streams back meanwhile, and a
// line written through std::cout across that hand-back was lost.
void writeCloseText() {
    flushStandardStreams();
    if (!isStuck(stdout)) {
        std::fputs(CLOSE_TEXT, stdout);
        std::fflush(stdout);
        return;
    }
    for (const char* rest = CLOSE_TEXT; *rest != '\0';) {
        ssize_t written = write(STDOUT_FILENO, rest, std::strlen(rest));
        if (written <= 0) {
            return;
        }
        rest += written;
    }
}

} // namespace

std::atomic<QVUMApplication*> QtGui::_app(nullptr);
std::atomic<bool> QtGui::_exitHasBegun(false);
std::atomic<bool> QtGui::_forkedChild(false);
QtGui* QtGui::_instance = nullptr;

QVUMApplication::QVUMApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QVUMApplication::~QVUMApplication() = default;

bool QVUMApplication::notify(QObject* receiver, QEvent* event) {
    return QApplication::notify(receiver, event);
}

// Queued even when the signal comes from the GUI thread itself, which sends
// it for the functions left after the one it takes.
QtGui::QtGui() {
    pthread_atfork(nullptr, nullptr, [] {
        _forkedChild = true;
        tolvanelib::forgetExitsInForkedChild();
    });
    connect(GEventQueue::instance(), &GEventQueue::eventReady, this, &QtGui::processEventFromQueue,
            Qt::QueuedConnection);
}

QtGui* QtGui::instance() {
    if (!_instance) {
        _instance = new QtGui();
        GEventQueue::instance();
    }
    return _instance;
}

// A program whose exit is switched off, and has no application to end, gets the library's error
// before anything ends.
void QtGui::exitGraphics(int status) {
    if (!_app && !_exitHasBegun && !_forkedChild && !tolvanelib::exitEnabled()) {
        std::__tolvanelib__exitLibrary(status);
    }
    endProcess({true, status});
}

void QtGui::exitProcess(int status) {
    endProcess({false, status});
}

// Exits that meet end the process once, as the first one asked. With a Qt application the GUI
// thread carries that exit out: another thread hands its own over, or stops for good where an
// exit came first. An exit handler that exits again goes on as the C library's exit would.
void QtGui::endProcess(tolvanelib::ExitRequest request) {
    if (_forkedChild) {
        tolvanelib::endForkedChildIfItsExitWaitsForGood(request.status);
        exitThroughProcessExit(request.status);
    }
    if (tolvanelib::exitRunsHere()) {
        carryOutExit(request);
    }
    bool callersOwn = false;
    const tolvanelib::ExitRequest first = tolvanelib::claimExit(request, &callersOwn);
    if (!GThread::iAmRunningOnTheQtGuiThread()) {
        if (callersOwn && _app) {
            carryExitToGuiThread([first] { endProcess(first); });
        }
        if (!callersOwn || _exitHasBegun) {
            flushStandardStreams();
            native_thread_park();
        }
    }
    carryOutExit(first);
}

void QtGui::carryOutExit(tolvanelib::ExitRequest request) {
    int status = request.status;
    if (request.throughGraphics) {
        if (_app) {
            beginExit();
        }
        if (status == WINDOW_CLOSE_EXIT_STATUS) {
            writeCloseText();
            status = 0;
        }
    }
    if (_app) {
        beginExit();
        QCoreApplication::quit();
        _app = nullptr;
    }
    exitThroughProcessExit(status);
}

bool QtGui::exitHasBegun() {
    return _exitHasBegun;
}

bool QtGui::isForkedChild() {
    return _forkedChild;
}

// Output the calling thread left in cout's buffer goes out before the exit,
// while the GUI thread still shows it.
void QtGui::carryExitToGuiThread(std::function<void()> exitOnGuiThread) {
    flushStandardStreams();
    GThread::runOnQtGuiThreadAsync(std::move(exitOnGuiThread));
    native_thread_park();
}

// From here on other threads stop at the bridge and the console writes to the
// real streams only, so what the exit handlers flush never reaches a widget.
// A thread that writes to the console goes on instead, its line echoed: a
// static destructor may wait for it.
void QtGui::beginExit() {
    _exitHasBegun = true;
    GEventQueue::instance()->releaseBatchPieces();
    flushStandardStreams();
}

int QtGui::getArgc() const {
    return _argc;
}

char** QtGui::getArgv() const {
    return _argv;
}

QApplication* QtGui::getApplication() {
    return _app;
}

std::string QtGui::getApplicationDisplayName() const {
    if (!_app) {
        return "";
    }
    return QGuiApplication::applicationDisplayName().toStdString();
}

void QtGui::initializeQt() {
    GThread::runOnQtGuiThread([this] {
        if (_app) {
            return;
        }
        tolvanelib::DisplayCheck display(_argc, _argv);
        if (!display.missingDisplayMessage().empty()) {
            std::fputs(display.missingDisplayMessage().c_str(), stderr);
            exitProcess(1);
        }
        qSetMessagePattern(QT_MESSAGE_PATTERN);
        _app = new QVUMApplication(_argc, _argv);
        tolvanelib::parkGuiThreadAtForks();
    });
}

void QtGui::setArgs(int argc, char** argv) {
    _argc = argc;
    _argv = argv;
}

void QtGui::startBackgroundEventLoop(std::function<int()> mainFunc, bool exitAfter) {
    GThread::ensureThatThisIsTheQtGuiThread("QtGui::startBackgroundEventLoop");
    // The library handle keeps the name "Qt GUI Thread".
    native_set_thread_name("Qt GUI Event Loop");
    if (GThread::studentThreadExists()) {
        return;
    }
    GThread::startStudentThread([mainFunc] {
        tolvanelib::initializeStudentThread();
        int result = mainFunc();
        tolvanelib::studentThreadHasExited("Completed");
        return result;
    });
    startEventLoop(exitAfter);
}

void QtGui::startEventLoop(bool exitAfter) {
    GThread::ensureThatThisIsTheQtGuiThread("QtGui::startEventLoop");
    if (!_app) {
        error("QtGui::startEventLoop: need to initialize Qt first");
    }
    int exitCode = QApplication::exec();
    if (exitAfter) {
        exitGraphics(exitCode);
    }
}

void QtGui::processEventFromQueue() {
    GEventQueue::instance()->runQueuedFunctions();
}
