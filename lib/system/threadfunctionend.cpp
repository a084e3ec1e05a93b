#include "system/threadfunctionend.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

#include "system/sanitizers.h"
#include "system/symbolextent.h"

namespace tolvanelib {
namespace {

__attribute__((tls_model("initial-exec"))) thread_local volatile std::sig_atomic_t functionOver = 0;

std::atomic<void (*)()> endHandler{nullptr};

} // namespace

void followThreadFunctionEnds(void (*atEnd)()) {
    endHandler = atEnd;
}

bool threadFunctionIsOver() {
    return functionOver != 0;
}

} // namespace tolvanelib

#if defined(__GLIBC__) && !defined(TOLVANE_UNDER_SANITIZER)

namespace {

using StartRoutine = void* (*)(void*);
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

struct ThreadStart {
    StartRoutine routine;
    void* argument;
};

// However the function leaves: by returning, or unwound by pthread_exit or a cancellation.
struct FunctionEnd {
    FunctionEnd() = default;
    FunctionEnd(const FunctionEnd&) = delete;
    FunctionEnd& operator=(const FunctionEnd&) = delete;
    ~FunctionEnd() {
        tolvanelib::functionOver = 1;
        if (auto atEnd = tolvanelib::endHandler.load()) {
            atEnd();
        }
    }
};

void* runThreadFunction(void* packed) {
    const ThreadStart start = *static_cast<ThreadStart*>(packed);
    std::free(packed);
    FunctionEnd end;
    return start.routine(start.argument);
}

#ifdef __GLIBCXX__
// libstdc++'s std::thread::_M_start_thread, where every std::thread calls pthread_create.
const char* const STANDARD_THREAD_STARTER =
    "_ZNSt6thread15_M_start_threadESt10unique_ptrINS_6_StateESt14default_deleteIS1_EEPFvvE";

// As libstdc++'s own routine for a std::thread runs it, with the end of the program's function
// marked before its state is destroyed and freed: the function object, its captures and the
// state's memory go with the thread's end, and a crash signal that lands there must let it end.
void* runStandardThread(void* state) {
    std::thread::_State_ptr owned(static_cast<std::thread::_State*>(state));
    {
        FunctionEnd end;
        owned->_M_run();
    }
    return nullptr;
}

const tolvanelib::SymbolExtent& standardThreadStarter() {
    static const tolvanelib::SymbolExtent starter =
        tolvanelib::symbolExtent(STANDARD_THREAD_STARTER);
    return starter;
}

// libstdc++ starts every std::thread with one routine of its own, learned at the first: a call
// from std::thread with any other is run as any other thread's.
std::atomic<StartRoutine> standardThreadRoutine{nullptr};

bool startsStandardThread(const void* caller, StartRoutine routine) {
    if (!standardThreadStarter().holds(caller)) {
        return false;
    }
    StartRoutine learned = nullptr;
    return standardThreadRoutine.compare_exchange_strong(learned, routine) || learned == routine;
}
#endif

CreateFunction cLibraryCreate() {
    static const auto create = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    return create;
}

} // namespace

// This program's definition takes the C library's place for every library it loads.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              StartRoutine routine, void* argument) noexcept {
#ifdef __GLIBCXX__
    if (startsStandardThread(__builtin_return_address(0), routine)) {
        return cLibraryCreate()(thread, attributes, runStandardThread, argument);
    }
#endif
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (!start) {
        return EAGAIN;
    }
    *start = {routine, argument};
    const int error = cLibraryCreate()(thread, attributes, runThreadFunction, start);
    if (error != 0) {
        std::free(start);
    }
    return error;
}

#endif
