/*
 * Carries a table's contents across a spell in which it has no rows. The constructor records the
 * selection, row headers and items of the first rows and columns, taking the items out of the
 * table; the caller then empties and regrows the table, and putBack returns them to the same
 * indexes. By then the table needs at least as many rows and columns as were set aside. The record
 * also holds the vertical scroll position, which goes back last.
 */
#include "graphics/gtablerowsaside.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tolvanelib {

TableRowsAside::TableRowsAside(QTableWidget* table, int rows, int columns)
    : _table(table), _rows(rows), _columns(columns), _currentRow(-1), _currentColumn(-1),
      _verticalScroll(table->verticalScrollBar()->value()) {
    takeSelection();
    takeRowHeaders();
    takeItems();
}

void TableRowsAside::putBack() {
    putBackItems();
    putBackRowHeaders();
    putBackSelection();
    // The rows in sight: the scroll bar takes its range first.
    _table->doItemsLayout();
    _table->verticalScrollBar()->setValue(_verticalScroll);
}

// Each item taken or put back would tell the view and the cell listeners of a change.
void TableRowsAside::takeItems() {
    const QSignalBlocker quiet(_table->model());
    for (int row = 0; row < _rows; row++) {
        for (int column = 0; column < _columns; column++) {
            // Taking an item passes its ownership here until setItem gives it back, so removing
            // the rows does not delete it. Cells without an item yield null and take no space in
            // the record.
            if (QTableWidgetItem* item = _table->takeItem(row, column)) {
                _items.push_back({row, column, item});
            }
        }
    }
}

void TableRowsAside::putBackItems() {
    const QSignalBlocker quiet(_table->model());
    for (const PlacedItem& placed : _items) {
        _table->setItem(placed.row, placed.column, placed.item);
    }
}

void TableRowsAside::takeRowHeaders() {
    QHeaderView* header = _table->verticalHeader();
    for (int row = 0; row < _rows; row++) {
        if (QTableWidgetItem* item = _table->takeVerticalHeaderItem(row)) {
            _rowHeaderItems.push_back({row, 0, item});
        }
        const bool hidden = header->isSectionHidden(row);
        const int height = header->sectionSize(row);
        // Rows the table makes anew start visible at the default height, so a row that already
        // looks like that needs no record.
        if (hidden || height != header->defaultSectionSize()) {
            _rowLooks.push_back({row, height, hidden});
        }
    }
}

// Without updates the header finds a section's place once, not after each height.
void TableRowsAside::putBackRowHeaders() {
    for (const PlacedItem& placed : _rowHeaderItems) {
        _table->setVerticalHeaderItem(placed.row, placed.item);
    }
    QHeaderView* header = _table->verticalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (const RowLook& look : _rowLooks) {
        // A hidden section reports size 0, so its recorded height is not applied.
        if (look.hidden) {
            header->hideSection(look.row);
        } else {
            header->resizeSection(look.row, look.height);
        }
    }
    header->setUpdatesEnabled(updates);
}

void TableRowsAside::takeSelection() {
    const QItemSelectionModel* selection = _table->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // A current cell outside the part set aside leaves both fields at -1, and the table then gets
    // no current cell back: with 3 columns kept, one in column 4 is dropped.
    if (current.isValid() && current.row() < _rows && current.column() < _columns) {
        _currentRow = current.row();
        _currentColumn = current.column();
    }
    for (const QItemSelectionRange& range : selection->selection()) {
        // Built from two corners, the rectangle includes both, while the kept area is given by
        // width and height. With 3 columns kept, a range over columns 1 to 4 is cut to columns 1
        // and 2.
        const QRect kept =
            QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()))
                .intersected(QRect(0, 0, _columns, _rows));
        if (!kept.isEmpty()) {
            _selection.push_back(kept);
        }
    }
}

// The view would open an editor on the current cell, or scroll to it.
void TableRowsAside::putBackSelection() {
    QItemSelectionModel* selection = _table->selectionModel();
    // Blocking the selection model also keeps the table's own selection handler from reporting a
    // restored selection as a new one.
    const QSignalBlocker quiet(selection);
    const QAbstractItemModel* model = _table->model();
    if (_currentRow >= 0) {
        // NoUpdate moves the current cell without selecting it, as the current cell need not be
        // part of the selection.
        selection->setCurrentIndex(model->index(_currentRow, _currentColumn),
                                   QItemSelectionModel::NoUpdate);
    }
    QItemSelection kept;
    for (const QRect& range : _selection) {
        kept.select(model->index(range.top(), range.left()),
                    model->index(range.bottom(), range.right()));
    }
    selection->select(kept, QItemSelectionModel::Select);
}

} // namespace tolvanelib
