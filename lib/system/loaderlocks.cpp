#include "system/loaderlocks.h"

#include <cstddef>
#include <initializer_list>
#include <link.h>
#include <pthread.h>

#include "system/symbolextent.h"
#include "system/threadid.h"

namespace tolvanelib {
namespace {

#ifdef __GLIBC__
const int MAX_LOADER_LOCKS = 3;

// The loader's locks are recursive mutexes lying side by side in its global state: the load lock,
// the one that dl_iterate_phdr holds while it calls back, and, in newer versions, the thread-local
// storage lock.
pthread_mutex_t* loaderLocks[MAX_LOADER_LOCKS];
int loaderLockCount = 0;

bool looksLikeRecursiveMutex(const pthread_mutex_t* lock) {
    return (lock->__data.__kind & 3) == PTHREAD_MUTEX_RECURSIVE_NP;
}

int mutexOwner(const pthread_mutex_t* lock) {
    return __atomic_load_n(&lock->__data.__owner, __ATOMIC_RELAXED);
}

struct LoaderState {
    SymbolExtent global;
    pthread_mutex_t* heldHere;
};

// Called back while the loader holds its lock of the loaded objects for this thread: that lock is
// the recursive mutex in the loader's state that names this thread its holder.
int findLockHeldHere(dl_phdr_info*, std::size_t, void* data) {
    auto* state = static_cast<LoaderState*>(data);
    const pid_t self = kernelThreadId();
    for (std::size_t offset = 0; offset + sizeof(pthread_mutex_t) <= state->global.size;
         offset += alignof(pthread_mutex_t)) {
        auto* lock = reinterpret_cast<pthread_mutex_t*>(state->global.start + offset);
        if (mutexOwner(lock) == self && lock->__data.__count >= 1 &&
            looksLikeRecursiveMutex(lock)) {
            state->heldHere = lock;
            break;
        }
    }
    return 1;
}

bool liesInside(const SymbolExtent& global, const pthread_mutex_t* lock) {
    return global.holds(lock) && global.holds(reinterpret_cast<const char*>(lock + 1) - 1);
}
#endif

} // namespace

void learnLoaderLocks() {
#ifdef __GLIBC__
    if (loaderLockCount > 0) {
        return;
    }
    const SymbolExtent global = symbolExtent("_rtld_global");
    if (global.size == 0) {
        return;
    }
    LoaderState state = {global, nullptr};
    dl_iterate_phdr(findLockHeldHere, &state);
    if (!state.heldHere) {
        return;
    }
    for (pthread_mutex_t* lock : {state.heldHere - 1, state.heldHere, state.heldHere + 1}) {
        if (liesInside(global, lock) && looksLikeRecursiveMutex(lock)) {
            loaderLocks[loaderLockCount++] = lock;
        }
    }
#endif
}

bool holdsLoaderLock() {
#ifdef __GLIBC__
    const pid_t self = kernelThreadId();
    for (int k = 0; k < loaderLockCount; k++) {
        if (mutexOwner(loaderLocks[k]) == self) {
            return true;
        }
    }
#endif
    return false;
}

bool loaderLockUnnamed() {
#ifdef __GLIBC__
    for (int k = 0; k < loaderLockCount; k++) {
        if (mutexOwner(loaderLocks[k]) == 0 &&
            __atomic_load_n(&loaderLocks[k]->__data.__lock, __ATOMIC_RELAXED)) {
            return true;
        }
    }
#endif
    return false;
}

} // namespace tolvanelib
