/*
 * Answers whether a resize added a cell from one number per row and one per column. Insertions at
 * an index store a fresh stamp, removals erase theirs, and a lookup takes the larger of the two
 * stamps and reads its low bit. The caller reports each change in the order it happens, since a
 * later change must get the larger stamp.
 */
#include "graphics/gtableaddedcells.h"

#include <algorithm>

namespace tolvanelib {

namespace {

using Stamps = std::vector<std::uint64_t>;

void insertStamps(Stamps& stamps, int first, int count, std::uint64_t stamp) {
    stamps.insert(stamps.begin() + first, static_cast<Stamps::size_type>(count), stamp);
}

// A table that loses most of its rows or columns gives back what their stamps took.
void removeStamps(Stamps& stamps, int first, int count) {
    stamps.erase(stamps.begin() + first, stamps.begin() + first + count);
    if (stamps.size() < stamps.capacity() / 2) {
        stamps.shrink_to_fit();
    }
}

} // namespace

TableAddedCells::Stamp TableAddedCells::nextStamp(bool byResize) {
    // The count sits above the flag, so the later stamp is larger whatever its flag: a resize as
    // change 1 gives 3, a plain insertion as change 2 gives 4.
    _changes++;
    return (_changes << 1) | (byResize ? 1 : 0);
}

void TableAddedCells::insertRows(int first, int count, bool byResize) {
    insertStamps(_rows, first, count, nextStamp(byResize));
}

void TableAddedCells::insertColumns(int first, int count, bool byResize) {
    insertStamps(_columns, first, count, nextStamp(byResize));
}

void TableAddedCells::removeRows(int first, int count) {
    removeStamps(_rows, first, count);
}

void TableAddedCells::removeColumns(int first, int count) {
    removeStamps(_columns, first, count);
}

void TableAddedCells::forgetAll() {
    // One even stamp everywhere makes each lookup false until a resize inserts rows or columns
    // with a larger, odd one.
    const Stamp stamp = nextStamp(false);
    std::fill(_rows.begin(), _rows.end(), stamp);
    std::fill(_columns.begin(), _columns.end(), stamp);
}

const std::vector<TableAddedCells::Stamp>& TableAddedCells::rows() const {
    return _rows;
}

void TableAddedCells::putBackRows(const std::vector<Stamp>& rows) {
    // The old stamps are lower than those of columns added meanwhile, so cells in such columns
    // still count as added.
    std::copy_n(rows.begin(), std::min(rows.size(), _rows.size()), _rows.begin());
}

bool TableAddedCells::contains(int row, int column) const {
    if (row < 0 || column < 0 || row >= static_cast<int>(_rows.size()) ||
        column >= static_cast<int>(_columns.size())) {
        return false;
    }
    return (std::max(_rows[row], _columns[column]) & 1) != 0;
}

} // namespace tolvanelib
