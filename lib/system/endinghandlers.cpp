#include "system/endinghandlers.h"

#include <atomic>

namespace tolvanelib {

namespace {

// The crash signals' handler, the ending signals' handler and the allocator layer's.
const int MAX_HANDLERS = 8;

std::atomic<void*> handlers[MAX_HANDLERS];

// Lock-free, as a crash may install a handler.
void add(void* handler) {
    for (std::atomic<void*>& slot : handlers) {
        void* empty = nullptr;
        if (slot.load() == handler || slot.compare_exchange_strong(empty, handler) ||
            empty == handler) {
            return;
        }
    }
}

} // namespace

void addEndingHandler(void (*handler)(int)) {
    add(reinterpret_cast<void*>(handler));
}

void addEndingHandler(void (*handler)(int, siginfo_t*, void*)) {
    add(reinterpret_cast<void*>(handler));
}

bool isEndingHandler(const struct sigaction& action) {
    void* handler = (action.sa_flags & SA_SIGINFO) != 0
                        ? reinterpret_cast<void*>(action.sa_sigaction)
                        : reinterpret_cast<void*>(action.sa_handler);
    for (const std::atomic<void*>& slot : handlers) {
        if (slot.load() == handler) {
            return true;
        }
    }
    return false;
}

} // namespace tolvanelib
