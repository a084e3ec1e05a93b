#pragma once

#include "collections/map.h"
#include "system/error.h"

#include <string>

namespace tolvanelib {
namespace collections {

template <typename T>
struct SetTraits {
    using value_type = T;

    static Map<T, bool> construct() { return Map<T, bool>(); }
    static std::string name() { return "Set"; }
};

// An ordered set kept as the keys of a map; its iteration is the map's checked key iteration.
template <typename Traits>
class GenericSet {
public:
    using value_type = typename Traits::value_type;
    using iterator = typename Map<value_type, bool>::iterator;
    using const_iterator = iterator;

    GenericSet() : _map(Traits::construct()) {}
    GenericSet(const GenericSet& other) = default;
    GenericSet(GenericSet&& other) = default;
    GenericSet& operator=(const GenericSet& other) = default;
    GenericSet& operator=(GenericSet&& other) = default;
    virtual ~GenericSet() = default;

    void add(const value_type& member) { _map.put(member, true); }
    bool contains(const value_type& member) const { return _map.containsKey(member); }
    void remove(const value_type& member) { _map.remove(member); }
    bool isEmpty() const { return _map.isEmpty(); }

    value_type first() const {
        if (_map.isEmpty()) {
            error(Traits::name() + "::first: set is empty");
        }
        return _map.firstKey();
    }

    iterator begin() const { return _map.begin(); }
    iterator end() const { return _map.end(); }

private:
    Map<value_type, bool> _map;
};

} // namespace collections
} // namespace tolvanelib

template <typename T>
using Set = tolvanelib::collections::GenericSet<tolvanelib::collections::SetTraits<T>>;
