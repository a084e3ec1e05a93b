#include "graphics/gthread.h"

#include <algorithm>
#include <chrono>
#include <cxxabi.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

#include "collections/map.h"
#include "graphics/geventqueue.h"
#include "graphics/qtgui.h"
#include "private/hooks.h"
#include "system/crashreleasedmutex.h"
#include "system/error.h"
#include "system/exceptions.h"
#include "system/signalstack.h"
#include "util/require.h"

namespace {

const int LINUX_THREAD_NAME_MAX = 15;

const std::string NOT_INITIALIZED_MESSAGE =
    "Qt GUI thread has not been initialized properly. \n"
    "Make sure that the file containing your main() function #includes at least \n"
    "one header from the Tolvane C++ library.";

// The handles of the GUI thread, the student thread and every Qt thread met.
// Never destroyed: threads may still look themselves up while the process exits.
struct Registry {
    tolvanelib::CrashReleasedMutex mutex;
    GThread* qtGuiThread = nullptr;
    // Read without the mutex, so that the crash handlers and the exit never
    // wait on it.
    std::atomic<std::thread::id> qtGuiThreadId{std::thread::id()};
    // Set once, under the mutex; read without it, like the GUI thread's identity.
    std::atomic<GThreadStd*> studentThread{nullptr};
    Map<QThread*, GThread*> allGThreadsQt;
};

Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

void registerQtThread(QThread* qthread, GThread* handle) {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
    registry().allGThreadsQt.put(qthread, handle);
}

// Runs a library thread's body. An exception that escapes is reported here,
// where the thread can still end cleanly, rather than from the terminate
// handler, from which a thread cannot be ended on Linux.
template <typename Body>
void runReportingEscapes(Body body) {
    try {
        body();
    } catch (const abi::__forced_unwind&) {
        throw;
    } catch (...) {
        exceptions::handleEscapedException();
    }
}

void sleepMilliseconds(long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What the canvases changed before a program's sleep is painted by the time it ends.
void sleepPaintingChanges(long ms) {
    if (auto paintDuring = tolvanelib::getPaintDuringHook()) {
        paintDuring([ms] { sleepMilliseconds(ms); });
        return;
    }
    sleepMilliseconds(ms);
}

// False on the GUI thread, where work runs at once; elsewhere true once a GUI
// thread exists to carry it to.
bool isForGuiThreadElsewhere(const char* caller) {
    tolvanelib::ensureStackHeadroom();
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        return false;
    }
    if (!GThread::qtGuiThreadExists()) {
        error(std::string(caller) + ": " + NOT_INITIALIZED_MESSAGE);
    }
    return true;
}

// While the process exits on the GUI thread, any other thread that comes here
// stops for good: the GUI thread runs nothing more for it, and it must not
// touch what is torn down.
bool mustBeQueued(const char* caller) {
    if (!isForGuiThreadElsewhere(caller)) {
        return false;
    }
    if (QtGui::exitHasBegun()) {
        native_thread_park();
    }
    return true;
}

bool isCallingThread(GThread* thread) {
    if (thread == GThread::getCurrentThread()) {
        return true;
    }
    if (auto* stdThread = dynamic_cast<GThreadStd*>(thread)) {
        return stdThread->getNativeId() == std::this_thread::get_id();
    }
    if (auto* qtThread = dynamic_cast<GThreadQt*>(thread)) {
        return qtThread->getQThread() == QThread::currentThread();
    }
    return false;
}

QThread::Priority toQtPriority(int priority) {
    switch (priority) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
        return static_cast<QThread::Priority>(priority);
    default:
        return QThread::NormalPriority;
    }
}

} // namespace

// GThread

GThread::GThread() : _result(0) {}

GThread::~GThread() = default;

void GThread::run() {
    if (_hasReturn) {
        _result = _funcWithReturn();
    } else if (_func) {
        _func();
    }
}

void GThread::ensureThatThisIsTheQtGuiThread(const std::string& memberName) {
    if (iAmRunningOnTheQtGuiThread()) {
        return;
    }
    std::string prefix = memberName.empty() ? "" : memberName + ": ";
    error(prefix + "Qt GUI system must be initialized from the application's main thread.");
}

GThread* GThread::getCurrentThread() {
    QThread* current = QThread::currentThread();
    {
        std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
        if (registry().allGThreadsQt.containsKey(current)) {
            return registry().allGThreadsQt.get(current);
        }
    }
    // Registers itself; only this thread can look for this key, so no race.
    return new GThreadQt(current);
}

GThread* GThread::getQtGuiThread() {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
    return registry().qtGuiThread;
}

GThread* GThread::getStudentThread() {
    return registry().studentThread;
}

bool GThread::iAmRunningOnTheQtGuiThread() {
    std::thread::id guiThreadId = registry().qtGuiThreadId;
    return guiThreadId != std::thread::id() && guiThreadId == std::this_thread::get_id();
}

bool GThread::iAmRunningOnTheStudentThread() {
    GThreadStd* studentThread = registry().studentThread;
    return studentThread && studentThread->getNativeId() == std::this_thread::get_id();
}

bool GThread::qtGuiThreadExists() {
    return getQtGuiThread() != nullptr;
}

void GThread::runInNewThread(std::function<void()> func, const std::string& threadName) {
    GThread* thread = new GThreadQt(std::move(func), threadName);
    thread->start();
    while (thread->isRunning()) {
        getCurrentThread()->sleep(10);
    }
    delete thread;
}

GThread* GThread::runInNewThreadAsync(std::function<void()> func, const std::string& threadName) {
    GThread* thread = new GThreadQt(std::move(func), threadName);
    thread->start();
    return thread;
}

void GThread::runOnQtGuiThread(std::function<void()> func) {
    if (mustBeQueued("GThread::runOnQtGuiThread")) {
        GEventQueue::instance()->runOnQtGuiThreadSync(std::move(func));
    } else {
        func();
    }
}

void GThread::runOnQtGuiThreadAsync(std::function<void()> func) {
    if (mustBeQueued("GThread::runOnQtGuiThreadAsync")) {
        GEventQueue::instance()->runOnQtGuiThreadAsync(std::move(func));
    } else {
        func();
    }
}

// A piece that comes once the process exits is refused at once, not parked:
// a static destructor may wait for its thread.
void tolvanelib::runOnQtGuiThreadInBatch(QtGuiBatch& batch, std::function<void()> piece) {
    if (isForGuiThreadElsewhere("tolvanelib::runOnQtGuiThreadInBatch")) {
        GEventQueue::instance()->runOnQtGuiThreadSync(std::move(piece), batch);
    } else {
        piece();
        batch.finish();
    }
}

void GThread::setGuiThread() {
    if (qtGuiThreadExists()) {
        return;
    }
    // The GUI thread runs to the end of the process: its signal stack is never taken down.
    [[maybe_unused]] static auto* guiThreadSignalStack = new tolvanelib::SignalStack();
    GThread* guiThread = getCurrentThread();
    guiThread->setName("Qt GUI Thread");
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
    registry().qtGuiThread = guiThread;
    registry().qtGuiThreadId = std::this_thread::get_id();
}

void GThread::startStudentThread(std::function<int()> mainFunc) {
    GThreadStd* studentThread = nullptr;
    {
        std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
        if (registry().studentThread) {
            return;
        }
        studentThread = new GThreadStd(std::move(mainFunc), "Student main()");
        registry().studentThread = studentThread;
    }
    studentThread->start();
}

bool GThread::studentThreadExists() {
    return getStudentThread() != nullptr;
}

bool GThread::wait(GThread* thread, long ms) {
    if (thread && isCallingThread(thread)) {
        error("GThread::wait: a thread cannot wait for itself");
    }
    long start = GEvent::getCurrentTimeMS();
    long step = ms >= 1 ? std::min(ms, 10L) : 10;
    while (thread && thread->isRunning()) {
        getCurrentThread()->sleep(step);
        if (ms >= 1 && GEvent::getCurrentTimeMS() - start >= ms) {
            break;
        }
    }
    return thread && thread->isRunning();
}

// GThreadQt

GThreadQt::GThreadQt(QThread* qthread) : _qThread(qthread) {
    registerQtThread(_qThread, this);
}

GThreadQt::GThreadQt(std::function<void()> func, const std::string& threadName) {
    _func = std::move(func);
    _qThread = new QFunctionThread(_func);
    adoptFunctionThread(threadName);
}

GThreadQt::GThreadQt(std::function<int()> func, const std::string& threadName) {
    _funcWithReturn = std::move(func);
    _hasReturn = true;
    _qThread = new QFunctionThread(_funcWithReturn);
    adoptFunctionThread(threadName);
}

void GThreadQt::adoptFunctionThread(const std::string& threadName) {
    _ownsQThread = true;
    if (!threadName.empty()) {
        setName(threadName);
    }
    registerQtThread(_qThread, this);
}

GThreadQt::~GThreadQt() {
    {
        std::lock_guard<tolvanelib::CrashReleasedMutex> lock(registry().mutex);
        if (registry().allGThreadsQt.get(_qThread) == this) {
            registry().allGThreadsQt.remove(_qThread);
        }
    }
    // A Qt thread object must outlive its thread; one still running is left
    // to the end of the process.
    if (_ownsQThread && !isRunning()) {
        _qThread->wait();
        delete _qThread;
    }
    _qThread = nullptr;
}

int GThreadQt::getResult() const {
    if (_ownsQThread) {
        return static_cast<QFunctionThread*>(_qThread)->returnValue();
    }
    return _result;
}

bool GThreadQt::isRunning() const {
    const bool running = _qThread->isRunning();
    if (!running) {
        takeOverFinishedWork();
    }
    return running;
}

void GThreadQt::join() {
    if (isRunning()) {
        _qThread->wait();
        takeOverFinishedWork();
    }
}

bool GThreadQt::join(long ms) {
    require::nonNegative(ms, "GThread::join", "ms");
    const bool finished = _qThread->wait(static_cast<unsigned long>(ms));
    if (finished) {
        takeOverFinishedWork();
    }
    return finished;
}

// Qt keeps its record of a thread's end out of ThreadSanitizer's sight; the
// flag our function thread sets last is an atomic that it can see, so reading
// it hands everything the thread wrote to the thread that saw it end.
void GThreadQt::takeOverFinishedWork() const {
    if (_ownsQThread) {
        static_cast<QFunctionThread*>(_qThread)->hasReturned();
    }
}

std::string GThreadQt::name() const {
    return _qThread->objectName().toStdString();
}

int GThreadQt::priority() const {
    return static_cast<int>(_qThread->priority());
}

void GThreadQt::setName(const std::string& name) {
    _qThread->setObjectName(QString::fromStdString(name));
}

void GThreadQt::setPriority(int priority) {
    _qThread->setPriority(toQtPriority(priority));
}

void GThreadQt::sleep(double ms) {
    require::nonNegative(ms, "GThread::sleep", "delay (ms)");
    sleepPaintingChanges(static_cast<long>(ms));
}

void GThreadQt::start() {
    _qThread->start(QThread::InheritPriority);
}

void GThreadQt::stop() {
    _qThread->terminate();
}

void GThreadQt::yield() {
    QThread::yieldCurrentThread();
}

void GThreadQt::run() {
    GThread::run();
}

QThread* GThreadQt::getQThread() const {
    return _qThread;
}

// GThreadStd

GThreadStd::GThreadStd(std::function<void()> func, const std::string& threadName)
    : _name(threadName), _running(false), _nativeId(std::thread::id()) {
    _func = std::move(func);
}

GThreadStd::GThreadStd(std::function<int()> func, const std::string& threadName)
    : _name(threadName), _running(false), _nativeId(std::thread::id()) {
    _funcWithReturn = std::move(func);
    _hasReturn = true;
}

GThreadStd::~GThreadStd() {
    _running = false;
    if (_stdThread) {
        if (_stdThread->joinable()) {
            _stdThread->detach();
        }
        delete _stdThread;
        _stdThread = nullptr;
    }
}

int GThreadStd::getResult() const {
    return _result;
}

bool GThreadStd::isRunning() const {
    // Set only by start(), so false while no standard thread exists.
    return _running;
}

void GThreadStd::join() {
    if (isRunning() && _stdThread->joinable()) {
        _stdThread->join();
    }
}

bool GThreadStd::join(long ms) {
    require::nonNegative(ms, "GThread::join", "ms");
    long step = std::min(ms, 50L);
    for (long elapsed = 0; elapsed < ms && isRunning(); elapsed += step) {
        sleepMilliseconds(step);
    }
    return !isRunning();
}

std::string GThreadStd::name() const {
    return _name;
}

int GThreadStd::priority() const {
    return QThread::NormalPriority;
}

void GThreadStd::setName(const std::string& name) {
    _name = name;
}

void GThreadStd::setPriority(int /*priority*/) {}

void GThreadStd::sleep(double ms) {
    require::nonNegative(ms, "GThread::sleep", "delay (ms)");
    sleepPaintingChanges(static_cast<long>(ms));
}

void GThreadStd::start() {
    if (_stdThread) {
        return;
    }
    _running = true;
    _stdThread = new std::thread([this] {
        tolvanelib::SignalStack signalStack;
        runReportingEscapes([this] { run(); });
    });
}

void GThreadStd::stop() {}

void GThreadStd::yield() {
    std::this_thread::yield();
}

void GThreadStd::run() {
    _nativeId = std::this_thread::get_id();
    native_set_thread_name(_name.c_str());
    GThread::run();
    _running = false;
}

std::thread::id GThreadStd::getNativeId() const {
    return _nativeId;
}

// QFunctionThread

QFunctionThread::QFunctionThread(std::function<void()> func)
    : _func(std::move(func)), _hasReturn(false), _returnValue(0), _returned(false) {}

QFunctionThread::QFunctionThread(std::function<int()> func)
    : _funcWithReturn(std::move(func)), _hasReturn(true), _returnValue(0), _returned(false) {}

int QFunctionThread::returnValue() const {
    return _returnValue;
}

bool QFunctionThread::hasReturned() const {
    return _returned.load(std::memory_order_acquire);
}

void QFunctionThread::run() {
    tolvanelib::SignalStack signalStack;
    runReportingEscapes([this] {
        if (_hasReturn) {
            _returnValue = _funcWithReturn();
        } else {
            _func();
        }
    });
    _returned.store(true, std::memory_order_release);
}

// Native thread services

void native_set_thread_name(const char* name) {
    // Linux keeps at most 15 bytes of a thread name and refuses longer ones.
    std::string shortName = std::string(name).substr(0, LINUX_THREAD_NAME_MAX);
    pthread_setname_np(pthread_self(), shortName.c_str());
}

void native_thread_exit() {
    pthread_exit(nullptr);
}

void native_thread_park() {
    while (true) {
        pause();
    }
}
