#pragma once

#include "collections/checkediterator.h"
#include "collections/map.h"
#include "system/error.h"

#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace tolvanelib {
namespace collections {

template <typename T>
struct SetTraits {
    using value_type = T;

    static std::string name() { return "Set"; }
};

// An ordered set on the standard one, in the key order of Map; its iterators stop with an
// error once the set changed its structure.
template <typename Traits>
class GenericSet {
public:
    using value_type = typename Traits::value_type;

private:
    using Members = std::set<value_type, CheckedLess<value_type>>;

public:
    using iterator = CheckedIterator<typename Members::const_iterator>;
    using const_iterator = iterator;

    GenericSet() : _members(checkedLess<value_type>()) {}
    GenericSet(const GenericSet& other) = default;

    // Takes the source's count as a copy does; the source is left empty, and its iterators stop.
    GenericSet(GenericSet&& other) noexcept(std::is_nothrow_move_constructible<Members>::value)
        : _members(std::move(other._members)), _counter(other._counter) {
        other.clear();
    }

    GenericSet& operator=(const GenericSet& other) {
        _members = other._members;
        _counter = other._counter;
        return *this;
    }

    // Counted on both sides; a set moved into itself keeps its members.
    GenericSet&
    operator=(GenericSet&& other) noexcept(std::is_nothrow_move_assignable<Members>::value) {
        if (this != &other) {
            _members = std::move(other._members);
            other.clear();
        }
        _counter.update();
        return *this;
    }

    virtual ~GenericSet() = default;

    // Adding a member already there changes nothing.
    void add(const value_type& member) {
        if (_members.insert(member).second) {
            _counter.update();
        }
    }

    bool contains(const value_type& member) const {
        return _members.find(member) != _members.end();
    }

    void remove(const value_type& member) {
        _members.erase(member);
        _counter.update();
    }

    bool isEmpty() const { return _members.empty(); }

    value_type first() const {
        if (_members.empty()) {
            error(Traits::name() + "::first: set is empty");
        }
        return *_members.begin();
    }

    iterator begin() const { return iterator(&_counter, _members.begin(), _members); }
    iterator end() const { return iterator(&_counter, _members.end(), _members); }

private:
    void clear() {
        _members.clear();
        _counter.update();
    }

    Members _members;
    VersionTracker _counter;
};

} // namespace collections
} // namespace tolvanelib

template <typename T>
using Set = tolvanelib::collections::GenericSet<tolvanelib::collections::SetTraits<T>>;
