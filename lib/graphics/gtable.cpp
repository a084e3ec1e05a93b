/*
 * Backs the GTable interactor with a Qt table widget. Public methods check indexes and sizes on
 * the calling thread, then read or change the widget in a lambda on the GUI thread. Cell text
 * lives in the widget's model, while the row and column counts, the header style and the table's
 * formatting are kept in the GTable. The widget asks back for a cell's merged style through a
 * callback into this object, which the destructor has to replace before the object goes away.
 * Column labels are rebuilt after whatever drops or adds header sections.
 */
#include "graphics/gtable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>

#include "graphics/gthread.h"
#include "system/error.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

namespace {

// The edit triggers of an editable table: everything but a click on the selected cell.
const QAbstractItemView::EditTriggers EDITABLE_TRIGGERS =
    QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

// A cell's text ends at its first NUL byte.
QString cellText(const std::string& value) {
    return QString::fromUtf8(value.c_str());
}

// Qt keeps a pointer for every cell and a header section for every row and column in arrays
// counted in int; this cap stays far below where they overflow, and a table this large still
// takes no more than a few hundred megabytes.
const int MAX_CELLS = 10000000;

// The product is taken in long long because 100000 by 100000 is far beyond an int. 5000 by 2000 is
// exactly 10000000 and passes; 0 by 10000001 counts as 1 by 10000001 and is refused.
void checkSize(const std::string& operation, int rows, int columns) {
    require::nonNegative2D(rows, columns, "GTable::" + operation, "rows", "columns");
    // An empty row or column still takes its header section: count it as one cell.
    if (static_cast<long long>(std::max(rows, 1)) * std::max(columns, 1) > MAX_CELLS) {
        error("GTable::" + operation + ": a table can have at most " + std::to_string(MAX_CELLS) +
              " rows, columns and cells, not " + std::to_string(rows) + " by " +
              std::to_string(columns));
    }
}

// The largest row or column Qt's headers take by default; they ignore a larger size.
const int MAX_SECTION_PIXELS = 1048575;

// A width or height in pixels: a number from 0 up to what the header takes.
void checkPixels(double size, const std::string& operation, const std::string& name) {
    if (size < 0) {
        error("GTable::" + operation + ": " + name + " cannot be negative");
    }
    // The upper bound also guarantees that the callers' casts from double to int fit.
    require::inRange(size, 0.0, double(MAX_SECTION_PIXELS), "GTable::" + operation, name);
}

} // namespace

GTable::GTable(int rows, int columns, double width, double height, QWidget* parent)
    : _iqtableview(nullptr), _rowCount(0), _columnCount(0), _columnHeaderStyle(HEADER_NONE),
      _tableStyle(TableStyle::unset()) {
    // Checked before the widget exists, so that a refused table leaves nothing behind.
    checkSize("constructor", rows, columns);
    require::nonNegative2D(width, height, "GTable::constructor", "width", "height");
    GThread::runOnQtGuiThread([this, rows, columns, parent] {
        auto* table = new _Internal_QTableWidget(this, rows, columns, getInternalParent(parent));
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // The callback captures this, so it is valid just as long as the GTable lives; the
        // destructor swaps it for one that does not depend on the table.
        table->setMergedStyle(
            [this](int row, int column) { return getMergedStyleForCell(row, column); });
        _iqtableview = table;
    });
    setVisible(false);
}

GTable::~GTable() {
    GThread::runOnQtGuiThread([this] {
        // Taking the pointer and clearing it in one step leaves other code no widget to find
        // during teardown. It is already null if the widget went first, and then nothing is left
        // to do.
        if (_Internal_QTableWidget* table = _iqtableview.exchange(nullptr)) {
            // Replaces the callback into this object before detaching, since the widget can go on
            // painting its cells after the GTable is gone.
            table->setMergedStyle(mergedStylesAsTheyAre());
            table->detach();
        }
    });
}

_Internal_QTableWidget* GTable::widget() const {
    return _iqtableview;
}

_Internal_QWidget* GTable::getInternalWidget() const {
    return _iqtableview;
}

std::string GTable::getType() const {
    return "GTable";
}

QWidget* GTable::getWidget() const {
    return _iqtableview;
}

// The upper bounds are inclusive, hence the minus one. In a table without rows the bound becomes
// -1, so even row 0 is refused.
void GTable::checkIndex(const std::string& operation, int row, int column) const {
    require::inRange2D(row, column, 0, 0, numRows() - 1, numCols() - 1, "GTable::" + operation,
                       "row", "column");
}

void GTable::checkRow(const std::string& operation, int row) const {
    require::inRange(row, 0, numRows() - 1, "GTable::" + operation, "row");
}

void GTable::checkColumn(const std::string& operation, int column) const {
    require::inRange(column, 0, numCols() - 1, "GTable::" + operation, "column");
}

std::string GTable::get(int row, int column) const {
    checkIndex("get", row, column);
    return readOnQtGuiThread([this, row, column] {
        QAbstractItemModel* model = widget()->model();
        // Reading through the model copes with a cell that has no item: it yields an invalid
        // QVariant, which becomes an empty string.
        return model->data(model->index(row, column), Qt::DisplayRole).toString().toStdString();
    });
}

void GTable::set(int row, int column, const std::string& value) {
    checkIndex("set", row, column);
    QString text = cellText(value);
    GThread::runOnQtGuiThread([this, row, column, text] {
        QAbstractItemModel* model = widget()->model();
        // Table items keep the edit and display roles as one value, so get() reads back what is
        // written here.
        model->setData(model->index(row, column), text, Qt::EditRole);
    });
}

void GTable::clearCell(int row, int column) {
    // Checked here as well as in set() so that the error names clearCell.
    checkIndex("clearCell", row, column);
    set(row, column, "");
}

void GTable::fill(const std::string& value) {
    forEachCell([this, &value](int row, int column) { set(row, column, value); });
}

void GTable::clear() {
    GThread::runOnQtGuiThread([this] {
        widget()->clear();
        // Clearing a table widget drops its header labels too, so they are put back afterwards, in
        // the same GUI-thread task.
        updateColumnHeaders();
    });
}

void GTable::forEachCell(const CellPainter& visit) const {
    // Runs the whole walk as one GUI-thread task, row by row: 2 by 2 gives (0, 0), (0, 1), (1, 0),
    // (1, 1). Because visit is captured by reference, this relies on runOnQtGuiThread() not
    // returning before the lambda has finished.
    GThread::runOnQtGuiThread([this, &visit] {
        // The size is read once, so a visitor that shrinks the table would be handed cells that no
        // longer exist.
        const int rows = numRows();
        const int columns = numCols();
        for (int row = 0; row < rows; row++) {
            for (int column = 0; column < columns; column++) {
                visit(row, column);
            }
        }
    });
}

// Answered from the stored count without a trip to the GUI thread, which lets the index checks run
// where the call was made.
int GTable::numRows() const {
    return _rowCount;
}

int GTable::numCols() const {
    return _columnCount;
}

// Counted in rows, not pixels; getRowHeight() is the one that measures pixels.
int GTable::height() const {
    return numRows();
}

int GTable::width() const {
    return numCols();
}

// Applies the same limits as checkIndex() but answers false instead of raising an error.
bool GTable::inTableBounds(int row, int column) const {
    return row >= 0 && row < height() && column >= 0 && column < width();
}

// The cells a resize adds show their merged style through the item delegate, without items.
void GTable::resize(int rows, int columns) {
    checkSize("resize", rows, columns);
    GThread::runOnQtGuiThread([this, rows, columns] {
        // Taken before the resize, which changes the counts that the comparisons below need.
        const int oldColumns = numCols();
        // Counts the overlap of the old and new grids. From 3 by 4 to 5 by 2 it is 3 * 2 = 6 of
        // the 10 new cells, so cells are added although columns are lost; from 3 by 4 to 2 by 4 it
        // is 8 of 8 and none are.
        const long long keptCells =
            static_cast<long long>(std::min(rows, numRows())) * std::min(columns, oldColumns);
        // The shared default is taken when the first added cell needs it.
        if (static_cast<long long>(rows) * columns > keptCells) {
            ensureDefaultFormatting();
        }
        widget()->resizeAddingCells(rows, columns);
        // Added columns have no label yet, while a narrower table keeps the labels of its
        // remaining columns.
        if (columns > oldColumns) {
            updateColumnHeaders();
        }
    });
}

double GTable::getColumnWidth(int column) const {
    checkColumn("getColumnWidth", column);
    return readOnQtGuiThread([this, column] { return widget()->columnWidth(column); });
}

// A column given a width keeps it: the header's stretching would undo it at the next layout.
void GTable::setColumnWidth(int column, double width) {
    checkColumn("setColumnWidth", column);
    checkPixels(width, "setColumnWidth", "width");
    GThread::runOnQtGuiThread([this, column, width] {
        widget()->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Interactive);
        // Fractions are dropped: 80.9 sets 80 pixels.
        widget()->setColumnWidth(column, static_cast<int>(width));
    });
}

double GTable::getRowHeight(int row) const {
    checkRow("getRowHeight", row);
    return readOnQtGuiThread([this, row] { return widget()->rowHeight(row); });
}

void GTable::setRowHeight(int row, double height) {
    checkRow("setRowHeight", row);
    checkPixels(height, "setRowHeight", "height");
    GThread::runOnQtGuiThread(
        [this, row, height] { widget()->setRowHeight(row, static_cast<int>(height)); });
}

// Fitted columns keep their widths, as columns given one do.
void GTable::autofitColumnWidths() {
    GThread::runOnQtGuiThread([this] {
        widget()->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        widget()->resizeColumnsToContents();
    });
}

void GTable::select(int row, int column) {
    checkIndex("select", row, column);
    GThread::runOnQtGuiThread([this, row, column] {
        // Selecting through the selection model leaves the current index where it was, so the
        // CurrentChanged trigger of an editable table does not open an editor.
        widget()->selectionModel()->select(widget()->model()->index(row, column),
                                           QItemSelectionModel::ClearAndSelect);
    });
}

void GTable::clearSelection() {
    GThread::runOnQtGuiThread([this] { widget()->clearSelection(); });
}

GridLocation GTable::getSelectedCell() const {
    return readOnQtGuiThread([this] {
        const QModelIndexList selected = widget()->selectionModel()->selectedIndexes();
        if (selected.isEmpty()) {
            // The pair (-1, -1) stands for no selection, and the callers below test for negative
            // values.
            return GridLocation(-1, -1);
        }
        // With single selection set in the constructor, the first index is the one selected cell.
        return GridLocation(selected.first().row(), selected.first().column());
    });
}

void GTable::getSelectedCell(int& row, int& column) const {
    const GridLocation cell = getSelectedCell();
    row = cell.row;
    column = cell.col;
}

int GTable::getSelectedRow() const {
    return getSelectedCell().row;
}

int GTable::getSelectedColumn() const {
    return getSelectedCell().col;
}

bool GTable::hasSelectedCell() const {
    const GridLocation cell = getSelectedCell();
    return cell.row >= 0 && cell.col >= 0;
}

// An empty result can mean an empty cell or no selection; hasSelectedCell() tells them apart.
std::string GTable::getSelectedCellValue() const {
    const GridLocation cell = getSelectedCell();
    if (cell.row < 0 || cell.col < 0) {
        return "";
    }
    return get(cell.row, cell.col);
}

void GTable::setSelectedCellValue(const std::string& value) {
    const GridLocation cell = getSelectedCell();
    // Without a selection the value is dropped silently, with no error raised.
    if (cell.row >= 0 && cell.col >= 0) {
        set(cell.row, cell.col, value);
    }
}

void GTable::setEditable(bool editable) {
    GThread::runOnQtGuiThread([this, editable] {
        widget()->setEditTriggers(editable ? EDITABLE_TRIGGERS : QAbstractItemView::NoEditTriggers);
    });
}

bool GTable::isEditable() const {
    return readOnQtGuiThread(
        [this] { return widget()->editTriggers() != QAbstractItemView::NoEditTriggers; });
}

void GTable::setEditorValue(int row, int column, const std::string& value) {
    checkIndex("setEditorValue", row, column);
    QString text = QString::fromStdString(value);
    GThread::runOnQtGuiThread([this, text] {
        // qobject_cast gives null both when no editor is open and when the editor is not a line
        // edit, so either case leaves things as they are.
        if (auto* editor = qobject_cast<QLineEdit*>(widget()->getEditor())) {
            editor->setText(text);
        }
    });
}

void GTable::requestFocus() {
    // Read before the base class moves the focus: an editor already open at that moment stays
    // open, and the closing below applies just when there was none.
    const bool editing = readOnQtGuiThread([this] { return widget()->isEditing(); });
    GInteractor::requestFocus();
    if (editing || !hasSelectedCell()) {
        return;
    }
    const GridLocation cell = getSelectedCell();
    GThread::runOnQtGuiThread([this, cell] {
        // A cell without an item gives null here and has no editor to close through this call.
        if (QTableWidgetItem* item = widget()->item(cell.row, cell.col)) {
            widget()->closePersistentEditor(item);
        }
    });
}

void GTable::setColumnHeaderStyle(ColumnHeaderStyle style) {
    GThread::runOnQtGuiThread([this, style] {
        // Written and read on the GUI thread, here and in getColumnHeaderStyle(), so the field
        // needs no lock.
        _columnHeaderStyle = style;
        if (style == HEADER_NONE) {
            setRowColumnHeadersVisible(false);
            return;
        }
        // The labels are rebuilt after the new style is stored, since they depend on it, and
        // before the headers are shown.
        updateColumnHeaders();
        setRowColumnHeadersVisible(true);
    });
}

GTable::ColumnHeaderStyle GTable::getColumnHeaderStyle() const {
    return readOnQtGuiThread([this] { return _columnHeaderStyle; });
}

void GTable::updateColumnHeaders() {
    GThread::runOnQtGuiThread([this] {
        if (_columnHeaderStyle == HEADER_NONE) {
            return;
        }
        QStringList labels;
        for (int column = 0; column < numCols(); column++) {
            // Three columns are labelled A, B, C in the letter style and 0, 1, 2 otherwise, so the
            // numbers match the column indexes used by get() and set().
            labels << QString::fromStdString(_columnHeaderStyle == HEADER_LETTERS
                                                 ? toExcelColumnName(column)
                                                 : std::to_string(column));
        }
        widget()->setHorizontalHeaderLabels(labels);
    });
}

void GTable::setRowColumnHeadersVisible(bool visible) {
    GThread::runOnQtGuiThread([this, visible] {
        widget()->horizontalHeader()->setVisible(visible);
        widget()->verticalHeader()->setVisible(visible);
    });
}

// Whether the headers are shown once the table is: a hidden table hides its headers too.
bool GTable::rowColumnHeadersVisible() const {
    return readOnQtGuiThread([this] {
        return !widget()->horizontalHeader()->isHidden() && !widget()->verticalHeader()->isHidden();
    });
}

// Counted in a wider type: the last column's successor does not fit an int.
std::string GTable::toExcelColumnName(int column) {
    std::string name;
    for (long long m = column + 1LL; m >= 1; m /= 26) {
        // Letters have no zero digit, so one is taken off before each division. Column 25 gives Z;
        // column 27 starts with m = 28, becomes 27 for B, then 27 / 26 = 1 becomes 0 for A, giving
        // AB. A column of -1 skips the loop and gives an empty name.
        m--;
        name.insert(name.begin(), static_cast<char>('A' + m % 26));
    }
    return name;
}

void GTable::setTableListener(std::function<void(GEvent)> listener) {
    // One listener is registered under eight event names. The same list stands in the other
    // overload and in removeTableListener(), and a name added to one has to be added to the
    // others, or removal would leave a listener behind.
    setEventListeners({"table", "tableupdate", "tableselect", "tableeditbegin", "tablereplacebegin",
                       "tablecut", "tablecopy", "tablepaste"},
                      std::move(listener));
}

void GTable::setTableListener(std::function<void()> listener) {
    setEventListeners({"table", "tableupdate", "tableselect", "tableeditbegin", "tablereplacebegin",
                       "tablecut", "tablecopy", "tablepaste"},
                      std::move(listener));
}

void GTable::removeTableListener() {
    removeEventListeners({"table", "tableupdate", "tableselect", "tableeditbegin",
                          "tablereplacebegin", "tablecut", "tablecopy", "tablepaste"});
}
