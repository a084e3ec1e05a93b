#pragma once

#include <atomic>
#include <climits>
#include <string>
#include <sys/types.h>

namespace tolvanelib {

// Names of files to delete when the process ends, kept where a signal handler can read them
// without a lock or the heap: buffers of a fixed size, each claimed with an atomic state, in
// blocks that are never freed. Any thread may add and remove names at any time. A list of static
// storage is ready before any code runs and is never destroyed.
class RemovalList {
public:
    // Keeps name; returns its slot, or -1 with errno ENAMETOOLONG when no path is that long.
    int add(const std::string& name);
    // Forgets the name in slot, unless deleteFiles has taken it.
    void remove(int slot);
    // Deletes the file of every name this process kept and forgets them. A child made by fork
    // leaves its parent's names alone. Async-signal-safe; several threads may run it at once.
    void deleteFiles();

private:
    static const int SLOTS = 16;

    struct Block {
        std::atomic<int> states[SLOTS] = {};
        // The process that kept each name.
        std::atomic<pid_t> owners[SLOTS] = {};
        char names[SLOTS][PATH_MAX] = {};
        std::atomic<Block*> next{nullptr};
    };

    static Block* nextOf(Block* block);

    Block _first;
};

} // namespace tolvanelib
