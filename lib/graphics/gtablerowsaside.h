#pragma once

#include <QRect>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace tolvanelib {

// The rows of a Qt table widget, set aside while its model holds none so that its columns
// change fast: Qt's model moves the cells of every later row for each row whose columns change.
// Keeps, for the rows and columns that remain, the cells' items, the row headers' items, heights
// and hiding, the current cell, the selection and the rows in sight. As the rows go, Qt would
// commit an open editor and move the current cell: the caller closes the editor first.
class TableRowsAside {
public:
    // Takes the items of the first `rows` rows and `columns` columns; the model's rows may then go.
    TableRowsAside(QTableWidget* table, int rows, int columns);
    // Once the model has its rows again, quietly: no cell, selection or current-cell signals.
    void putBack();

private:
    struct PlacedItem {
        int row;
        int column;
        QTableWidgetItem* item;
    };
    struct RowLook {
        int row;
        int height;
        bool hidden;
    };

    void takeItems();
    void takeRowHeaders();
    void takeSelection();
    void putBackItems();
    void putBackRowHeaders();
    void putBackSelection();

    QTableWidget* _table;
    int _rows;
    int _columns;
    std::vector<PlacedItem> _items;
    std::vector<PlacedItem> _rowHeaderItems;
    // Only the rows that differ from the header's default.
    std::vector<RowLook> _rowLooks;
    int _currentRow;
    int _currentColumn;
    std::vector<QRect> _selection;
    int _verticalScroll;
};

} // namespace tolvanelib
