/*
 * Gives grid locations an order, a hash and a text form, and walks the rectangle between two
 * corner locations. The ordering operators rest on == and <, and text written by << can be read
 * back by >>. A range iterator steps along rows or down columns as its range says, and jumps to
 * the end mark when it leaves the rectangle.
 */
#include "collections/gridlocation.h"

#include "collections/hashcode.h"

std::string GridLocation::toString() const {
    return "r" + std::to_string(row) + "c" + std::to_string(col);
}

bool operator==(const GridLocation& a, const GridLocation& b) {
    return a.row == b.row && a.col == b.col;
}

bool operator!=(const GridLocation& a, const GridLocation& b) {
    return !(a == b);
}

bool operator<(const GridLocation& a, const GridLocation& b) {
    // The row decides first, so r1c9 comes before r2c0.
    return a.row < b.row || (a.row == b.row && a.col < b.col);
}

bool operator<=(const GridLocation& a, const GridLocation& b) {
    return a < b || a == b;
}

bool operator>(const GridLocation& a, const GridLocation& b) {
    return b < a;
}

bool operator>=(const GridLocation& a, const GridLocation& b) {
    return !(a < b);
}

int hashCode(const GridLocation& location) {
    return hashCode(location.row, location.col);
}

std::ostream& operator<<(std::ostream& out, const GridLocation& location) {
    return out << location.toString();
}

namespace {

std::istream& fail(std::istream& in) {
    in.setstate(std::ios::failbit);
    return in;
}

} // namespace

std::istream& operator>>(std::istream& in, GridLocation& location) {
    char ch = 0;
    if (!(in >> ch) || ch != 'r') {
        return fail(in);
    }
    int row = 0;
    if (!(in >> row)) {
        return fail(in);
    }
    // Unlike >>, get() does not skip blanks, so the c must directly follow the row number: "r2c5"
    // is read, "r2 c5" fails.
    if (!in.get(ch) || ch != 'c') {
        return fail(in);
    }
    int col = 0;
    if (!(in >> col)) {
        return fail(in);
    }
    // Assigned only after both numbers were read, so a failed read leaves the caller's location
    // unchanged.
    location = GridLocation(row, col);
    return in;
}

GridLocationRange::GridLocationRange(int startRow, int startCol, int endRow, int endCol,
                                     bool isRowMajor)
    : GridLocationRange(GridLocation(startRow, startCol), GridLocation(endRow, endCol),
                        isRowMajor) {}

GridLocationRange::GridLocationRange(const GridLocation& start, const GridLocation& end,
                                     bool isRowMajor)
    : _start(start), _end(end), _isRowMajor(isRowMajor) {}

bool GridLocationRange::isEmpty() const {
    return _start > _end;
}

bool GridLocationRange::contains(const GridLocation& location) const {
    return _start <= location && location <= _end;
}

std::string GridLocationRange::toString() const {
    return _start.toString() + " .. " + _end.toString();
}

GridLocationRange::GridLocationRangeIterator GridLocationRange::begin() const {
    return GridLocationRangeIterator(this, _start);
}

GridLocationRange::GridLocationRangeIterator GridLocationRange::end() const {
    // One past the end corner in both directions, so the same mark serves row-major and
    // column-major walks.
    return GridLocationRangeIterator(this, GridLocation(_end.row + 1, _end.col + 1));
}

GridLocationRange::GridLocationRangeIterator&
GridLocationRange::GridLocationRangeIterator::operator++() {
    const GridLocationRange& range = *_range;
    if (range.isRowMajor()) {
        if (++_current.col > range.endCol()) {
            _current.col = range.startCol();
            _current.row++;
        }
    } else if (++_current.row > range.endRow()) {
        _current.row = range.startRow();
        _current.col++;
    }
    // From r0c0 to r1c1 by rows, the step after r1c1 wraps to r2c0, but end() is r2c2. Without
    // this jump a loop would miss the end mark and run on.
    if (_current.row > range.endRow() || _current.col > range.endCol()) {
        _current = *range.end();
    }
    return *this;
}

bool GridLocationRange::GridLocationRangeIterator::operator==(
    const GridLocationRangeIterator& other) const {
    // Ranges are compared by address, so iterators of two separate but equal ranges differ.
    return _range == other._range && _current == other._current;
}

std::ostream& operator<<(std::ostream& out, const GridLocationRange& range) {
    return out << range.toString();
}
