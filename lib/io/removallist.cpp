/*
 * Keeps file names in fixed buffers so that a signal handler can delete the files without a lock
 * or the heap. Adding moves a slot from FREE through CLAIMED to KEPT, and removing sets it back to
 * FREE. Deletion turns KEPT into TAKEN for good, so each kept name goes to one deleter. Only
 * adding allocates blocks.
 */
#include "io/removallist.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "io/platform.h"

namespace tolvanelib {

namespace {

// A slot is claimed while its name is copied in, and taken while its file is deleted.
enum State : int { FREE, CLAIMED, KEPT, TAKEN };

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the states");

} // namespace

int RemovalList::add(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int base = 0;
    for (Block* block = &_first;; block = nextOf(block), base += SLOTS) {
        for (int i = 0; i < SLOTS; i++) {
            int state = FREE;
            if (block->states[i].compare_exchange_strong(state, CLAIMED)) {
                // Name and owner are written before the state becomes KEPT, so a deletion that
                // interrupts here skips the slot instead of reading half a name.
                std::memcpy(block->names[i], name.c_str(), name.size() + 1);
                block->owners[i] = getpid();
                block->states[i] = KEPT;
                return base + i;
            }
        }
    }
}

void RemovalList::remove(int slot) {
    Block* block = &_first;
    // Slot 35 lies two blocks on, at index 3.
    for (int k = slot / SLOTS; k > 0; k--) {
        block = block->next;
    }
    int state = KEPT;
    block->states[slot % SLOTS].compare_exchange_strong(state, FREE);
}

void RemovalList::deleteFiles() {
    const pid_t self = getpid();
    for (Block* block = &_first; block != nullptr; block = block->next) {
        for (int i = 0; i < SLOTS; i++) {
            if (block->owners[i] != self) {
                continue;
            }
            int state = KEPT;
            // Taken, a slot is never handed out again: its name can be read to the end.
            if (block->states[i].compare_exchange_strong(state, TAKEN)) {
                platform::filelib_unlinkFile(block->names[i]);
            }
        }
    }
}

RemovalList::Block* RemovalList::nextOf(Block* block) {
    Block* next = block->next;
    if (next != nullptr) {
        return next;
    }
    auto* made = new Block();
    if (block->next.compare_exchange_strong(next, made)) {
        return made;
    }
    // Another thread linked its block first; the failed exchange has put that block in next.
    delete made;
    return next;
}

} // namespace tolvanelib
