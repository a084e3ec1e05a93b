/*
 * Detects misuse of collection iterators at run time by comparing change counts. A collection owns
 * a tracker and raises its count on structural changes; an iterator stores the tracker's address
 * and the count at its creation. Dereferencing, stepping, jumping and taking a distance first
 * require an owner and then equal counts, and end in one of the two throwing functions when a
 * check fails. The remaining operators are built on these, so they inherit the checks.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

namespace tolvanelib {
namespace collections {

// Counts the structural changes of one collection so that its iterators can tell when they
// went stale.
class VersionTracker {
public:
    VersionTracker() = default;
    // The copy starts with the source's count. Iterators find their tracker by address, so those
    // of the source stay tied to the source.
    VersionTracker(const VersionTracker& other) = default;

    // Assigning a collection is a change of the target, so the source's count is not copied.
    VersionTracker& operator=(VersionTracker) {
        // The target's own count moves on, so iterators made before the assignment become stale.
        update();
        return *this;
    }

    void update() {
        // Wraps instead of overflowing: the count is only ever compared for equality.
        _count = static_cast<std::int32_t>(static_cast<std::uint32_t>(_count) + 1u);
    }

    std::int32_t version() const { return _count; }

private:
    std::int32_t _count = 0;
};

// Out of line so that the checked operations stay small; each throws ErrorException.
[[noreturn]] void collectionError(const char* message);
[[noreturn]] void modificationError(std::string_view prefix);

// Raises the modification error when the iterator was made before the owner's last change.
template <typename Owner, typename Iterator>
void checkVersion(const Owner& owner, const Iterator& iterator, std::string_view prefix = {}) {
    // Equality is the only test, so one change is enough: an iterator made at count 4 is refused
    // once the owner reaches 5. Iterator.version() itself throws without an owner, which is why
    // callers test the owner first.
    if (owner.version() != iterator.version()) {
        modificationError(prefix);
    }
}

// An iterator over a collection's storage that refuses to work once the collection changed
// its structure, and that reports every misuse with a message instead of undefined behaviour.
template <typename It>
class CheckedIterator {
public:
    using iterator_category = typename std::iterator_traits<It>::iterator_category;
    using value_type = typename std::iterator_traits<It>::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = typename std::iterator_traits<It>::pointer;
    using reference = typename std::iterator_traits<It>::reference;

    CheckedIterator() = default;

    // Takes the count and both ends of the storage at the moment of creation. The tracker is held
    // by plain pointer and not owned, so it must outlive the iterator.
    template <typename Storage>
    CheckedIterator(const VersionTracker* owner, It position, Storage& storage)
        : _version(owner->version()), _owner(owner), _position(position),
          _rangeStart(storage.begin()), _rangeEnd(storage.end()) {}

    std::int32_t version() const {
        if (!_owner) {
            collectionError("Cannot get version from an uninitialized iterator.");
        }
        return _version;
    }

    reference operator*() const {
        if (!_owner) {
            collectionError("Cannot dereference an uninitialized iterator.");
        }
        // Must come before the comparison with the range end: after a structural change the stored
        // positions may be invalid, and even comparing them could be undefined.
        checkVersion(*_owner, *this);
        if (_position == _rangeEnd) {
            collectionError("Iterator out of range.");
        }
        return *_position;
    }

    // Goes through operator*, so all its checks apply; std::addressof gives the real address even
    // if the element type overloads the & operator.
    pointer operator->() const { return std::addressof(operator*()); }

    CheckedIterator& operator++() {
        if (!_owner) {
            collectionError("Cannot advance an uninitialized iterator.");
        }
        checkVersion(*_owner, *this);
        // Stepping onto the end is allowed, stepping beyond it is not: with 3 elements the third
        // ++ succeeds and the fourth throws.
        if (_position == _rangeEnd) {
            collectionError("Cannot advance an iterator past end of range.");
        }
        ++_position;
        return *this;
    }

    CheckedIterator operator++(int) {
        // The copy keeps the old position and the old count, so the returned iterator goes stale
        // together with this one.
        CheckedIterator old = *this;
        ++*this;
        return old;
    }

    CheckedIterator& operator--() {
        if (!_owner) {
            collectionError("Cannot back up an uninitialized iterator.");
        }
        checkVersion(*_owner, *this);
        // The first element has nothing before it, while backing up from the end gives the last
        // element.
        if (_position == _rangeStart) {
            collectionError("Cannot back up an iteartor before start of range.");
        }
        --_position;
        return *this;
    }

    CheckedIterator operator--(int) {
        CheckedIterator old = *this;
        --*this;
        return old;
    }

    CheckedIterator& operator+=(difference_type n) {
        if (!_owner) {
            collectionError("Cannot advance uninitialized iterators.");
        }
        checkVersion(*_owner, *this);
        _position += n;
        return *this;
    }

    // Subtraction is addition of the negated distance, so the owner and version checks live in +=
    // alone.
    CheckedIterator& operator-=(difference_type n) { return *this += -n; }

    CheckedIterator operator+(difference_type n) const {
        // Works on a copy; this iterator keeps its position.
        CheckedIterator moved = *this;
        return moved += n;
    }

    friend CheckedIterator operator+(difference_type n, const CheckedIterator& it) {
        return it + n;
    }

    CheckedIterator operator-(difference_type n) const { return *this + -n; }

    reference operator[](difference_type n) const { return *(*this + n); }

    difference_type operator-(const CheckedIterator& other) const {
        if (!_owner || !other._owner) {
            collectionError("Cannot subtract uninitialized iterators.");
        }
        checkVersion(*_owner, *this);
        // A distance between positions in different containers has no meaning and is undefined for
        // the underlying iterators. Owners are compared by tracker address, so equal contents do
        // not make two containers the same.
        if (_owner != other._owner) {
            collectionError("Cannot subtract iterators from two different containers.");
        }
        // Signed: position 5 minus position 2 gives 3, the reverse gives -3.
        return _position - other._position;
    }

    // Does not look at the version. In a for-each loop ++ runs before the next comparison, so a
    // change made in the loop body is reported there, even during the last element.
    bool operator==(const CheckedIterator& other) const {
        if (!_owner || !other._owner) {
            collectionError("Cannot compare an uninitialized iterator.");
        }
        if (_owner != other._owner) {
            collectionError("Cannot compare iterators from two different containers.");
        }
        return _position == other._position;
    }

    bool operator!=(const CheckedIterator& other) const { return !(*this == other); }

    bool operator<(const CheckedIterator& other) const {
        if (!_owner || !other._owner) {
            collectionError("Cannot compare an uninitialized iterator.");
        }
        if (_owner != other._owner) {
            collectionError("Cannot compare iterators from different containers.");
        }
        return _position < other._position;
    }

    // This and the next two are derived from <, which keeps the owner checks in one place.
    bool operator>(const CheckedIterator& other) const { return other < *this; }
    bool operator>=(const CheckedIterator& other) const { return !(*this < other); }
    bool operator<=(const CheckedIterator& other) const { return !(other < *this); }

private:
    std::int32_t _version = 0;
    // Null marks an iterator made by the default constructor, which can be assigned to but not
    // used.
    const VersionTracker* _owner = nullptr;
    It _position{};
    // Both ends are fixed at creation and are meaningful only while the version still matches.
    It _rangeStart{};
    It _rangeEnd{};
};

} // namespace collections
} // namespace tolvanelib
