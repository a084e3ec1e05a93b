#pragma once

#include "collections/checkediterator.h"

#include <deque>
#include <type_traits>
#include <utility>

// A double-ended queue with a modification count; values go in at the back, out at the front.
template <typename T>
class Deque {
public:
    Deque() = default;
    Deque(const Deque& other) = default;

    // Takes the source's count as a copy does; the source is left empty.
    Deque(Deque&& other) noexcept(std::is_nothrow_move_constructible<std::deque<T>>::value)
        : _elements(std::move(other._elements)), _counter(other._counter) {
        other.clear();
    }

    Deque& operator=(const Deque& other) = default;

    // Counted on both sides; a deque moved into itself keeps its elements.
    Deque&
    operator=(Deque&& other) noexcept(std::is_nothrow_move_assignable<std::deque<T>>::value) {
        if (this != &other) {
            _elements = std::move(other._elements);
            other.clear();
        }
        _counter.update();
        return *this;
    }

    virtual ~Deque() = default;

    void enqueueBack(const T& value) {
        _elements.push_back(value);
        _counter.update();
    }

    void enqueueBack(T&& value) {
        _elements.push_back(std::move(value));
        _counter.update();
    }

    T dequeueFront() {
        if (_elements.empty()) {
            tolvanelib::collections::collectionError(
                "Deque::dequeueFront: Attempting to dequeue from an empty deque");
        }
        T front = std::move(_elements.front());
        _elements.pop_front();
        _counter.update();
        return front;
    }

    const T& peekFront() const {
        if (_elements.empty()) {
            tolvanelib::collections::collectionError(
                "Deque::peekFront: Attempting to peek at an empty deque");
        }
        return _elements.front();
    }

    bool isEmpty() const { return _elements.empty(); }

    void clear() {
        _elements.clear();
        _counter.update();
    }

private:
    std::deque<T> _elements;
    tolvanelib::collections::VersionTracker _counter;
};
