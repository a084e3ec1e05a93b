/*
 * Keeps entries in a std::map ordered by the key's less-than, next to a change count. begin() and
 * end() wrap a position together with the address of that count in a checked iterator, and an
 * outer wrapper shows just the key. Adding a key, removing, clearing and moving update the count,
 * which is how an iterator made earlier learns that it must stop. Overwriting the value of a
 * present key does not, so that may be done inside a key loop.
 */
#pragma once

#include "collections/checkediterator.h"
#include "collections/vector.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <type_traits>
#include <utility>

namespace tolvanelib {
namespace collections {

// The key order of every map: the key type's own less-than.
template <typename K>
struct CheckedLess {
    // Two keys count as the same key when neither is less than the other.
    bool operator()(const K& a, const K& b) const { return std::less<K>()(a, b); }
};

template <typename K>
CheckedLess<K> checkedLess() {
    return CheckedLess<K>();
}

// Hands out the keys of a map's entries through a checked iterator.
template <typename It>
class ProjectingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = typename std::iterator_traits<It>::value_type::first_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    ProjectingIterator() = default;
    explicit ProjectingIterator(const CheckedIterator<It>& checked) : _checked(checked) {}

    // The key is read in place, so the reference lasts no longer than the map's entry.
    reference operator*() const { return _checked.operator->()->first; }
    pointer operator->() const { return &**this; }

    ProjectingIterator& operator++() {
        ++_checked;
        return *this;
    }

    ProjectingIterator operator++(int) {
        ProjectingIterator old = *this;
        ++_checked;
        return old;
    }

    bool operator==(const ProjectingIterator& other) const { return _checked == other._checked; }
    bool operator!=(const ProjectingIterator& other) const { return !(*this == other); }

private:
    CheckedIterator<It> _checked;
};

} // namespace collections
} // namespace tolvanelib

// An ordered map whose key iteration stops with an error when the map changes its structure.
template <typename K, typename V>
class Map {
private:
    using Entries = std::map<K, V, tolvanelib::collections::CheckedLess<K>>;

public:
    using iterator = tolvanelib::collections::ProjectingIterator<typename Entries::const_iterator>;
    using const_iterator = iterator;

    Map() : _entries(tolvanelib::collections::checkedLess<K>()) {}

    Map(const Map& other) = default;

    // Takes the source's count as a copy does; the source is left empty, and its iterators stop.
    Map(Map&& other) noexcept(std::is_nothrow_move_constructible<Entries>::value)
        : _entries(std::move(other._entries)), _counter(other._counter) {
        // A moved-from std::map is only promised to be valid, not empty, so it is cleared
        // explicitly.
        other.clear();
    }

    Map(std::initializer_list<std::pair<const K, V>> entries)
        : _entries(entries, tolvanelib::collections::checkedLess<K>()) {}

    Map& operator=(const Map& other) {
        _entries = other._entries;
        _counter = other._counter;
        return *this;
    }

    // Counted on both sides; a map moved into itself keeps its entries.
    Map& operator=(Map&& other) noexcept(std::is_nothrow_move_assignable<Entries>::value) {
        if (this != &other) {
            _entries = std::move(other._entries);
            other.clear();
        }
        _counter.update();
        return *this;
    }

    virtual ~Map() = default;

    void put(const K& key, const V& value) {
        const int before = size();
        _entries.insert_or_assign(key, value);
        countGrowth(before);
    }

    // Returns a copy, or V() for an absent key, such as 0 for int, without inserting anything;
    // containsKey tells that from a stored 0.
    V get(const K& key) const {
        auto found = _entries.find(key);
        return found == _entries.end() ? V() : found->second;
    }

    // An absent key is first inserted with V(), so even a read through this operator can grow the
    // map and stop its iterators.
    V& operator[](const K& key) {
        const int before = size();
        V& value = _entries.try_emplace(key).first->second;
        countGrowth(before);
        return value;
    }

    V operator[](const K& key) const { return get(key); }

    bool containsKey(const K& key) const { return _entries.find(key) != _entries.end(); }

    void remove(const K& key) {
        _entries.erase(key);
        // Counted even if the key was absent, so a remove call inside a key loop ends the
        // iteration either way.
        _counter.update();
    }

    void clear() {
        _entries.clear();
        _counter.update();
    }

    int size() const { return static_cast<int>(_entries.size()); }
    bool isEmpty() const { return _entries.empty(); }

    K firstKey() const {
        if (_entries.empty()) {
            tolvanelib::collections::collectionError("Map::firstKey: map is empty");
        }
        return _entries.begin()->first;
    }

    // Copies the values in key order, so index i belongs to the i-th key of an iteration.
    Vector<V> values() const {
        Vector<V> result;
        for (const auto& entry : _entries) {
            result.add(entry.second);
        }
        return result;
    }

    iterator begin() const { return keyIterator(_entries.begin()); }
    iterator end() const { return keyIterator(_entries.end()); }

private:
    using Position = typename Entries::const_iterator;

    // Needs the size from before the insertion: with 2 entries, a new key makes 3 and is counted,
    // while a present key leaves 2 and is not.
    void countGrowth(int before) {
        if (size() != before) {
            _counter.update();
        }
    }

    iterator keyIterator(Position position) const {
        return iterator(
            tolvanelib::collections::CheckedIterator<Position>(&_counter, position, _entries));
    }

    Entries _entries;
    // Iterators are given its address, so they must not outlive the map.
    tolvanelib::collections::VersionTracker _counter;
};
