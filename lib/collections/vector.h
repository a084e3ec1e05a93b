#pragma once

#include "collections/checkediterator.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace tolvanelib {
namespace collections {

// Builds and throws the index message; out of line to keep the checks small.
[[noreturn]] void vectorIndexError(int index, int min, int max, bool isEmpty,
                                   const char* operation);

} // namespace collections
} // namespace tolvanelib

// A growable array with checked indexes, a modification count and checked iteration.
template <typename T>
class Vector {
public:
    using iterator = tolvanelib::collections::CheckedIterator<typename std::vector<T>::iterator>;
    using const_iterator =
        tolvanelib::collections::CheckedIterator<typename std::vector<T>::const_iterator>;

    Vector() = default;

    Vector(int n, T value) {
        if (n < 0) {
            tolvanelib::collections::collectionError(
                "Cannot create a Vector with a negative number of elements.");
        }
        _elements.assign(static_cast<std::size_t>(n), value);
    }

    Vector(std::initializer_list<T> values) : _elements(values) {}

    Vector(const Vector& other) = default;

    // Takes the source's count as a copy does; the source is left empty, and as its elements
    // went, its iterators stop.
    Vector(Vector&& other) noexcept
        : _elements(std::move(other._elements)), _counter(other._counter) {
        other.clear();
    }

    Vector& operator=(const Vector& other) {
        _elements = other._elements;
        _counter = other._counter;
        return *this;
    }

    // Counted on both sides; a vector moved into itself keeps its elements.
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            _elements = std::move(other._elements);
            other.clear();
        }
        _counter.update();
        return *this;
    }

    virtual ~Vector() = default;

    int size() const { return static_cast<int>(_elements.size()); }
    bool isEmpty() const { return _elements.empty(); }

    const T& get(int index) const { return _elements[checkedPosition(index, "get")]; }
    T& operator[](int index) { return _elements[checkedPosition(index, "operator []")]; }

    const T& operator[](int index) const {
        return _elements[checkedPosition(index, "operator []")];
    }

    int indexOf(const T& value) const {
        for (int i = 0; i < size(); i++) {
            if (_elements[static_cast<std::size_t>(i)] == value) {
                return i;
            }
        }
        return -1;
    }

    void insert(int index, const T& value) {
        checkIndex(index, 0, size(), "insert");
        _elements.insert(_elements.begin() + index, value);
        _counter.update();
    }

    // insert(size(), value), whose index check always passes.
    void add(const T& value) {
        _elements.push_back(value);
        _counter.update();
    }

    Vector& operator+=(const T& value) {
        add(value);
        return *this;
    }

    // Walks the other vector with checked iterators, so adding a vector to itself stops with
    // the modification error after the first element.
    Vector& addAll(const Vector& other) {
        for (const T& value : other) {
            add(value);
        }
        return *this;
    }

    T remove(int index) {
        checkIndex(index, 0, size() - 1, "remove");
        T removed = _elements[static_cast<std::size_t>(index)];
        _elements.erase(_elements.begin() + index);
        _counter.update();
        return removed;
    }

    void removeValue(const T& value) {
        int index = indexOf(value);
        if (index != -1) {
            remove(index);
        }
    }

    void clear() {
        _elements.clear();
        _counter.update();
    }

    void updateVersion() { _counter.update(); }

    iterator begin() { return iterator(&_counter, _elements.begin(), _elements); }
    iterator end() { return iterator(&_counter, _elements.end(), _elements); }
    const_iterator begin() const { return const_iterator(&_counter, _elements.begin(), _elements); }
    const_iterator end() const { return const_iterator(&_counter, _elements.end(), _elements); }

    void checkIndex(int index, int min, int max, const char* operation) const {
        if (index < min || index > max) {
            tolvanelib::collections::vectorIndexError(index, min, max, isEmpty(), operation);
        }
    }

private:
    // The grid checks its two indexes itself and then reads its cells directly.
    template <typename>
    friend class Grid;

    // checkIndex(index, 0, size() - 1, operation) in one unsigned comparison: a negative index
    // becomes larger than any size.
    std::size_t checkedPosition(int index, const char* operation) const {
        const auto position = static_cast<std::size_t>(static_cast<unsigned int>(index));
        if (position >= _elements.size()) {
            tolvanelib::collections::vectorIndexError(index, 0, size() - 1, isEmpty(), operation);
        }
        return position;
    }

    std::vector<T> _elements;
    tolvanelib::collections::VersionTracker _counter;
};
