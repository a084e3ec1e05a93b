#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace tolvanelib {

// A first-in first-out queue in one ring buffer, shared under a mutex that a thread must never
// hold when a crash may strike it (a thread stopped inside the allocator holds it for good): only
// makeRoom allocates, with the mutex let go, and nothing is ever freed under it. Elements are
// moved in and out, and a moved-from element must own nothing.
template <typename T>
class RingQueue {
public:
    // Called with the mutex held, which it lets go while it allocates a larger buffer: the queue
    // may change meanwhile. The buffer given up goes into spare, for the caller to free once the
    // mutex is let go.
    void makeRoom(std::unique_lock<std::mutex>& lock, std::vector<T>& spare) {
        while (_count == _slots.size()) {
            const std::size_t wanted = std::max(SMALLEST_CAPACITY, 2 * _slots.size());
            lock.unlock();
            std::vector<T>().swap(spare);
            std::vector<T> larger(wanted);
            lock.lock();
            // Taken even where the queue shrank meanwhile: it was full a moment ago.
            if (wanted > _slots.size()) {
                moveInto(larger);
            }
            // Swapped, never assigned: larger, freed here, is left empty.
            spare.swap(larger);
        }
    }

    bool empty() const { return _count == 0; }

    const T& front() const { return _slots[_head]; }

    // Front to back, in place.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (std::size_t k = 0; k < _count; k++) {
            visit(_slots[(_head + k) % _slots.size()]);
        }
    }

    // Called after makeRoom, with the mutex held since.
    void push(T&& value) {
        _slots[(_head + _count) % _slots.size()] = std::move(value);
        _count++;
    }

    // The front moves into taken, which must own nothing, as its old value would be freed here. A
    // large buffer left empty goes into spare, which must be empty, for the caller to free once
    // the mutex is let go: a burst of elements leaves no lasting memory behind.
    void popInto(T& taken, std::vector<T>& spare) {
        taken = std::move(_slots[_head]);
        _head = (_head + 1) % _slots.size();
        _count--;
        if (_count == 0 && _slots.size() > LARGEST_KEPT_CAPACITY) {
            _slots.swap(spare);
            _head = 0;
        }
    }

private:
    static constexpr std::size_t SMALLEST_CAPACITY = 16;
    static constexpr std::size_t LARGEST_KEPT_CAPACITY = 1024;

    // Leaves the old buffer in larger.
    void moveInto(std::vector<T>& larger) {
        for (std::size_t k = 0; k < _count; k++) {
            larger[k] = std::move(_slots[(_head + k) % _slots.size()]);
        }
        _slots.swap(larger);
        _head = 0;
    }

    std::vector<T> _slots;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

} // namespace tolvanelib
