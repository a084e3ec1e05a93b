#include "system/forkparking.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <cerrno>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"

namespace tolvanelib {

namespace {

// GLib's own, found in the process as Qt's dispatcher loaded it: the library does not link GLib.
using PollFunction = int (*)(void* fds, unsigned count, int timeout);
using DefaultContextFunction = void* (*)();
using GetPollFunctionFunction = PollFunction (*)(void* context);
using SetPollFunctionFunction = void (*)(void* context, PollFunction poll);

// Never destroyed: in a child, the GUI thread that is not there may still count among the
// condition's waiters, or hold the mutex.
struct Gate {
    std::mutex mutex;
    std::condition_variable forksDone;
    // From just before the GUI thread's poll to just after it.
    bool guiThreadWaitsForEvents = false;
    // The poll is over: forks that begin now do not keep the GUI thread.
    bool guiThreadLeaving = false;
    int forksKeepingGuiThread = 0;
};

Gate& gate() {
    static auto* sharedGate = new Gate();
    return *sharedGate;
}

PollFunction qtPoll = nullptr;

// Whether the fork under way on this thread keeps the GUI thread.
thread_local bool forkKeepsGuiThread = false;

// The GUI thread's wait for events: GLib calls it without its context's lock, and Qt holds none
// of its own around it.
int pollUnlessForking(void* fds, unsigned count, int timeout) {
    if (!GThread::iAmRunningOnTheQtGuiThread()) {
        return qtPoll(fds, count, timeout);
    }
    Gate& g = gate();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        g.guiThreadWaitsForEvents = true;
    }
    const int result = qtPoll(fds, count, timeout);
    const int pollError = errno;
    std::unique_lock<std::mutex> lock(g.mutex);
    g.guiThreadLeaving = true;
    g.forksDone.wait(lock, [&g] { return g.forksKeepingGuiThread == 0; });
    g.guiThreadWaitsForEvents = false;
    g.guiThreadLeaving = false;
    errno = pollError;
    return result;
}

// A forked child has no GUI thread.
void keepGuiThreadIfWaiting() {
    if (QtGui::isForkedChild() || GThread::iAmRunningOnTheQtGuiThread()) {
        return;
    }
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (g.guiThreadWaitsForEvents && !g.guiThreadLeaving) {
        g.forksKeepingGuiThread++;
        forkKeepsGuiThread = true;
    }
}

// The child's copy of the flag: its own forks keep nothing.
void forgetKeptGuiThread() {
    forkKeepsGuiThread = false;
}

void releaseGuiThread() {
    if (!forkKeepsGuiThread) {
        return;
    }
    forkKeepsGuiThread = false;
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (--g.forksKeepingGuiThread == 0) {
        g.forksDone.notify_all();
    }
}

bool dispatcherIsGLibs() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

template <typename Function>
Function glibFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// Qt's dispatcher on the GUI thread waits in GLib's default context.
bool wrapGuiThreadPoll() {
    if (!dispatcherIsGLibs()) {
        return false;
    }
    auto defaultContext = glibFunction<DefaultContextFunction>("g_main_context_default");
    auto getPoll = glibFunction<GetPollFunctionFunction>("g_main_context_get_poll_func");
    auto setPoll = glibFunction<SetPollFunctionFunction>("g_main_context_set_poll_func");
    if (!defaultContext || !getPoll || !setPoll) {
        return false;
    }
    void* context = defaultContext();
    qtPoll = getPoll(context);
    if (!qtPoll) {
        return false;
    }
    setPoll(context, pollUnlessForking);
    return true;
}

} // namespace

void parkGuiThreadAtForks() {
    static bool parked = false;
    if (parked || !wrapGuiThreadPoll()) {
        return;
    }
    parked = true;
    pthread_atfork(keepGuiThreadIfWaiting, releaseGuiThread, forgetKeptGuiThread);
}

} // namespace tolvanelib
