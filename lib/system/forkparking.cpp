#include "system/forkparking.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>

#include "graphics/geventqueue.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"

namespace tolvanelib {

namespace {

// A GUI thread that is busy this long, or waits for the forking thread, is left as it is.
const auto PARKING_LIMIT = std::chrono::seconds(2);

enum class Parking { NONE, ASKED, PARKED };

// The C library runs one fork's handlers at a time. Never destroyed: in the child, the condition
// still counts the GUI thread, which is not there, among its waiters, and its destructor would
// wait for it.
struct ParkingState {
    std::mutex mutex;
    std::condition_variable changed;
    Parking parking = Parking::NONE;
};

ParkingState& state() {
    static auto* parkingState = new ParkingState();
    return *parkingState;
}

// On the GUI thread, from its queue. A fork that went on without it is already done.
void waitForFork() {
    ParkingState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.parking != Parking::ASKED) {
        return;
    }
    s.parking = Parking::PARKED;
    s.changed.notify_all();
    s.changed.wait(lock, [&s] { return s.parking != Parking::PARKED; });
}

// A forked child has no GUI thread, and an exiting process's GUI thread runs its queue no more.
bool guiThreadCanPark() {
    return GThread::qtGuiThreadExists() && !GThread::iAmRunningOnTheQtGuiThread() &&
           QtGui::instance()->getApplication() && !QtGui::isForkedChild() && !QtGui::exitHasBegun();
}

void parkGuiThread() {
    if (!guiThreadCanPark()) {
        return;
    }
    ParkingState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.parking = Parking::ASKED;
    }
    GEventQueue::instance()->runOnQtGuiThreadAsync(waitForFork);
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.changed.wait_for(lock, PARKING_LIMIT, [&s] { return s.parking == Parking::PARKED; })) {
        s.parking = Parking::NONE;
    }
}

void releaseGuiThread() {
    ParkingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.parking = Parking::NONE;
    s.changed.notify_all();
}

} // namespace

void parkGuiThreadAtForks() {
    pthread_atfork(parkGuiThread, releaseGuiThread, nullptr);
}

} // namespace tolvanelib
