#pragma once

#include <cstdint>
#include <vector>

namespace tolvanelib {

// Which cells of a table a resize added and nothing has cleared since: such a cell shows the
// merged style of its row and column without an item of its own. Each row and column keeps the
// stamp of the change that made it; a cell dates from the later of its row's and its column's,
// so the whole record takes one number per row and per column, never one per cell. Follows the
// model as its rows and columns come and go, from the front, the middle or the end.
class TableAddedCells {
public:
    // Rows or columns from `first` on; `byResize` says whether they are added cells.
    void insertRows(int first, int count, bool byResize);
    void insertColumns(int first, int count, bool byResize);
    void removeRows(int first, int count);
    void removeColumns(int first, int count);
    // Every cell that remains as one that no resize added.
    void forgetAll();
    bool contains(int row, int column) const;

    using Stamp = std::uint64_t;
    // The rows' part of the record, to put back once the model has taken every row away and given
    // rows again: those beyond the rows put back keep what they were given.
    const std::vector<Stamp>& rows() const;
    void putBackRows(const std::vector<Stamp>& rows);

private:
    Stamp nextStamp(bool byResize);

    std::vector<Stamp> _rows;
    std::vector<Stamp> _columns;
    // The low bit of a stamp marks an addition by a resize; the rest counts the changes.
    Stamp _changes = 0;
};

} // namespace tolvanelib
