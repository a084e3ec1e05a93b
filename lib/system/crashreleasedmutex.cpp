#include "system/crashreleasedmutex.h"

#include <atomic>
#include <csignal>

#include "system/sentcrash.h"

namespace tolvanelib {
namespace {

struct HeldLock {
    void* lock;
    void (*release)(void* lock);
};

// Far deeper than the library ever nests its locks; one held beyond it is counted, not kept.
const int MOST_HELD_LOCKS = 16;

// Read by the crash handler on the same thread, which may strike at any instruction: an entry is
// complete before it is counted, and no longer counted before it changes.
__attribute__((tls_model("initial-exec"))) thread_local HeldLock heldLocks[MOST_HELD_LOCKS];
__attribute__((tls_model("initial-exec"))) thread_local int heldLockCount = 0;

int keptLockCount() {
    return heldLockCount < MOST_HELD_LOCKS ? heldLockCount : MOST_HELD_LOCKS;
}

} // namespace

namespace heldlocks {

void raiseDeferredSignal() {
    int signal = deferredSignal;
    deferredSignal = 0;
    raiseAgain(signal);
}

void recordHeld(void* lock, void (*release)(void*)) {
    if (heldLockCount < MOST_HELD_LOCKS) {
        heldLocks[heldLockCount] = {lock, release};
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    heldLockCount++;
}

// The latest hold of the lock goes. A lock that this thread never recorded is no concern of its.
void forgetHeld(void* lock) {
    if (heldLockCount == 0) {
        return;
    }
    int kept = keptLockCount();
    int found = kept - 1;
    while (found >= 0 && heldLocks[found].lock != lock) {
        found--;
    }
    heldLockCount--;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (found < 0) {
        return;
    }
    for (int k = found; k + 1 < kept; k++) {
        heldLocks[k] = heldLocks[k + 1];
    }
}

void releaseShared(void* lock) {
    static_cast<std::shared_mutex*>(lock)->unlock_shared();
}

} // namespace heldlocks

void releaseCrashReleasedLocksHeldHere() {
    int kept = keptLockCount();
    heldLockCount = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (int k = kept - 1; k >= 0; k--) {
        heldLocks[k].release(heldLocks[k].lock);
    }
}

int crashReleasedLocksHeldHere() {
    return heldLockCount;
}

bool deferSentCrash(int signal) {
    if (heldlocks::lockWork == 0) {
        return false;
    }
    heldlocks::deferredSignal = signal;
    return true;
}

} // namespace tolvanelib
