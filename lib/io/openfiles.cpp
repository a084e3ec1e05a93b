#include "io/openfiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "io/platform.h"
#include "io/removallist.h"
#include "system/endinghandlers.h"

namespace tolvanelib::openfiles {

namespace {

// Of static storage and constant-initialized: ready before any code runs, never destroyed.
RemovalList keptNames;
std::atomic<bool> processEnding{false};
// Files being made: a name is kept only once its file is made, so the removal waits for these
// at exit, and a signal leaves its end to the last of them.
std::atomic<int> filesBeingMade{0};
// A signal that came while files were being made, for the last maker to act on.
std::atomic<int> pendingSignal{0};

const int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Deletes the files, then ends the process as the signal does without a handler, so that its
// status still names the signal. Async-signal-safe.
void endBySignal(int signal) {
    processEnding = true;
    keptNames.deleteFiles();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // To the process rather than this thread, which may block the signal (as in the handler).
    kill(getpid(), signal);
}

// A handler that waited for a maker could wait for ever: the maker may need a lock (the heap's)
// that the interrupted code holds.
void onSignal(int signal) {
    processEnding = true;
    pendingSignal = signal;
    if (filesBeingMade == 0) {
        endBySignal(signal);
    }
}

// A writer on another thread may go on writing into its removed file, or fail to commit it.
void removeAtExit() {
    processEnding = true;
    while (filesBeingMade > 0) {
        std::this_thread::yield();
    }
    keptNames.deleteFiles();
}

// A handler the program installed is its own to keep, and a signal it ignores stays ignored.
void handleSignalIfDefault(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    addEndingHandler(onSignal);
    sigaction(signal, &action, nullptr);
}

// A child made by fork has none of its parent's other threads: none of them is making a file in
// it.
void forgetFilesBeingMade() {
    filesBeingMade = 0;
}

void setUpRemoval() {
    std::atexit(removeAtExit);
    pthread_atfork(nullptr, nullptr, forgetFilesBeingMade);
    for (int signal : ENDING_SIGNALS) {
        handleSignalIfDefault(signal);
    }
}

int createKept(const std::string& filename, std::string& tempName, int& slot) {
    if (processEnding) {
        errno = ECANCELED;
        return -1;
    }
    const int fd = platform::filelib_createFileBeside(filename, tempName);
    if (fd < 0) {
        return -1;
    }
    slot = keptNames.add(tempName);
    if (slot < 0) {
        const int failure = errno;
        platform::filelib_discardFileBeside(fd, tempName);
        errno = failure;
        return -1;
    }
    return fd;
}

} // namespace

int create(const std::string& filename, std::string& tempName, int& slot) {
    static std::once_flag setUp;
    std::call_once(setUp, setUpRemoval);
    filesBeingMade++;
    const int fd = createKept(filename, tempName, slot);
    const int failure = errno;
    if (--filesBeingMade == 0 && pendingSignal != 0) {
        endBySignal(pendingSignal);
    }
    errno = failure;
    return fd;
}

void forget(int slot) {
    keptNames.remove(slot);
}

void removeAll() {
    processEnding = true;
    keptNames.deleteFiles();
}

} // namespace tolvanelib::openfiles
