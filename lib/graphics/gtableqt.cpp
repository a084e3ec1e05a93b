// The table's Qt side: its item delegate and the table widget that turns cell changes,
// selections, edits and the Delete, cut, copy and paste keys into table events.
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <initializer_list>

#include "graphics/gclipboard.h"
#include "graphics/gtable.h"
#include "graphics/gtablerowsaside.h"
#include "util/require.h"

_Internal_QItemDelegate::_Internal_QItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), _editor(nullptr) {}

QWidget* _Internal_QItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    _editor = QStyledItemDelegate::createEditor(parent, option, index);
    _editorIndex = index;
    return _editor;
}

void _Internal_QItemDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    _editor = nullptr;
    _editorIndex = QPersistentModelIndex();
    QStyledItemDelegate::destroyEditor(editor, index);
}

QWidget* _Internal_QItemDelegate::getEditor() const {
    return _editor;
}

QModelIndex _Internal_QItemDelegate::getEditorIndex() const {
    return _editorIndex;
}

namespace {

// The four roles that format a cell, and what Qt's delegate makes of each.
const std::initializer_list<int> FORMAT_ROLES = {Qt::BackgroundRole, Qt::ForegroundRole,
                                                 Qt::FontRole, Qt::TextAlignmentRole};

void showFormat(QStyleOptionViewItem* option, int role, const QVariant& format) {
    switch (role) {
    case Qt::BackgroundRole:
        option->backgroundBrush = qvariant_cast<QBrush>(format);
        break;
    case Qt::ForegroundRole:
        option->palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(format));
        break;
    case Qt::FontRole:
        option->font = qvariant_cast<QFont>(format).resolve(option->font);
        option->fontMetrics = QFontMetrics(option->font);
        break;
    default:
        option->displayAlignment = Qt::Alignment(format.toInt());
    }
}

} // namespace

void _Internal_QItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                              const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* table = qobject_cast<const _Internal_QTableWidget*>(option->widget);
    if (!table || !table->isAddedCell(index.row(), index.column())) {
        return;
    }
    for (int role : FORMAT_ROLES) {
        if (!index.data(role).isValid()) {
            showFormat(option, role, table->cellFormat(index.row(), index.column(), role));
        }
    }
}

_Internal_QTableWidget::_Internal_QTableWidget(GTable* table, int rows, int columns,
                                               QWidget* parent)
    : InteractorWidget(table, "_Internal_QTableWidget", rows, columns, parent),
      _delegate(new _Internal_QItemDelegate(this)), _lastKeyPressed(0), _addingCells(false),
      _givingItems(false), _rowsAside(false) {
    setItemDelegate(_delegate);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(this, &QTableWidget::cellChanged, this, &_Internal_QTableWidget::handleCellChange);
    connect(this, &QTableWidget::cellDoubleClicked, this,
            &_Internal_QTableWidget::handleCellDoubleClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &_Internal_QTableWidget::handleSelectionChange);
    followModel();
    QAbstractItemModel* cells = model();
    for (auto signal :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
          &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
        connect(cells, signal, this, &_Internal_QTableWidget::updateOwnerCounts);
    }
    connect(cells, &QAbstractItemModel::modelReset, this,
            &_Internal_QTableWidget::updateOwnerCounts);
    updateOwnerCounts();
}

void _Internal_QTableWidget::followModel() {
    _addedCells.insertRows(0, rowCount(), false);
    _addedCells.insertColumns(0, columnCount(), false);
    QAbstractItemModel* cells = model();
    connect(cells, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                _addedCells.insertRows(first, last - first + 1, _addingCells);
            });
    connect(cells, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                _addedCells.insertColumns(first, last - first + 1, _addingCells);
            });
    connect(cells, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                _addedCells.removeRows(first, last - first + 1);
            });
    connect(cells, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                _addedCells.removeColumns(first, last - first + 1);
            });
    // Clearing the widget takes every cell's items and formats.
    connect(cells, &QAbstractItemModel::modelReset, this, [this] { _addedCells.forgetAll(); });
    // Cells that change places: anywhere but at the end, or by sorting.
    connect(cells, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) {
                if (first < rowCount()) {
                    giveAddedCellsItems();
                }
            });
    connect(cells, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) {
                if (first < columnCount()) {
                    giveAddedCellsItems();
                }
            });
    connect(cells, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int, int last) {
                if (last < rowCount() - 1) {
                    giveAddedCellsItems();
                }
            });
    connect(cells, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex&, int, int last) {
                if (last < columnCount() - 1) {
                    giveAddedCellsItems();
                }
            });
    connect(cells, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &_Internal_QTableWidget::giveAddedCellsItems);
}

// Quietly: under Qt's own items these cells had their formats all along.
void _Internal_QTableWidget::giveAddedCellsItems() {
    _givingItems = true;
    for (int row = 0; row < rowCount(); row++) {
        for (int column = 0; column < columnCount(); column++) {
            if (!isAddedCell(row, column)) {
                continue;
            }
            QTableWidgetItem* cell = item(row, column);
            QTableWidgetItem* given = cell ? cell : new QTableWidgetItem();
            for (int role : FORMAT_ROLES) {
                given->setData(role, cellFormat(row, column, role));
            }
            if (!cell) {
                setItem(row, column, given);
            }
        }
    }
    _addedCells.forgetAll();
    _givingItems = false;
}

bool _Internal_QTableWidget::isAddedCell(int row, int column) const {
    return _addedCells.contains(row, column);
}

QVariant _Internal_QTableWidget::cellFormat(int row, int column, int role) const {
    QVariant format = model()->data(model()->index(row, column), role);
    if (format.isValid() || !isAddedCell(row, column)) {
        return format;
    }
    return GTable::cellFormatOf(_mergedStyle(row, column), role, font());
}

// Qt's model moves the cells of every later row for each row whose columns change. A table with
// rows changes its columns while it holds none; otherwise the columns change while the table has
// the fewer rows, so that it never holds more cells than the larger of its two sizes. A sorting
// table would move each item put back, after a scan of its column.
void _Internal_QTableWidget::resizeAddingCells(int rows, int columns) {
    _addingCells = true;
    if (columns != columnCount() && std::min(rows, rowCount()) > 0 && !isSortingEnabled()) {
        changeColumnsWithRowsAside(rows, columns);
    } else if (rows > rowCount()) {
        setColumnCount(columns);
        setRowCount(rows);
    } else {
        setRowCount(rows);
        setColumnCount(columns);
    }
    _addingCells = false;
}

// An editor open on a cell that remains opens again there with what was typed, quietly: the
// edit goes on.
void _Internal_QTableWidget::changeColumnsWithRowsAside(int rows, int columns) {
    const QModelIndex edited = _delegate->getEditorIndex();
    const bool editing = edited.isValid();
    const int editedRow = edited.row();
    const int editedColumn = edited.column();
    auto* lineEditor = qobject_cast<QLineEdit*>(getEditor());
    const QString typed = lineEditor ? lineEditor->text() : QString();
    const int cursor = lineEditor ? lineEditor->cursorPosition() : 0;
    if (QWidget* editor = getEditor()) {
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    _rowsAside = true;
    dropRowsFrom(rows);
    const std::vector<tolvanelib::TableAddedCells::Stamp> addedRows = _addedCells.rows();
    tolvanelib::TableRowsAside aside(this, rowCount(), std::min(columns, columnCount()));
    setRowCount(0);
    setColumnCount(columns);
    setRowCount(rows);
    aside.putBack();
    _addedCells.putBackRows(addedRows);
    _rowsAside = false;
    updateOwnerCounts();

    if (editing && editedRow < rows && editedColumn < columns) {
        QTableWidget::edit(model()->index(editedRow, editedColumn), AllEditTriggers, nullptr);
        if (auto* reopened = qobject_cast<QLineEdit*>(getEditor())) {
            reopened->setText(typed);
            reopened->setCursorPosition(cursor);
        }
    }
}

// The rows that go cost what a shrink costs: nothing of them is set aside. Qt would move a
// current cell among them to a row that remains, and open an editor there.
void _Internal_QTableWidget::dropRowsFrom(int rows) {
    if (rows >= rowCount()) {
        return;
    }
    if (currentIndex().row() >= rows) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    setRowCount(rows);
}

void _Internal_QTableWidget::setMergedStyle(
    std::function<GTable::TableStyle(int row, int column)> mergedStyle) {
    _mergedStyle = std::move(mergedStyle);
}

// Qt may delete the widget with its window; the owner must not keep using it. The model and
// the selection model outlive this part of the widget (QWidget deletes them), so what they
// report on their way out must not reach it.
_Internal_QTableWidget::~_Internal_QTableWidget() {
    if (GTable* table = owner()) {
        table->_iqtableview = nullptr;
    }
    detach();
    QObject::disconnect(model(), nullptr, this, nullptr);
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
}

void _Internal_QTableWidget::updateOwnerCounts() {
    if (_rowsAside) {
        return;
    }
    if (GTable* table = owner()) {
        table->_rowCount = rowCount();
        table->_columnCount = columnCount();
    }
}

_Internal_QItemDelegate* _Internal_QTableWidget::getItemDelegate() const {
    return _delegate;
}

QWidget* _Internal_QTableWidget::getEditor() const {
    return _delegate->getEditor();
}

bool _Internal_QTableWidget::isEditing() const {
    return getEditor() != nullptr;
}

// Negative row and column both: the event is about the selected cell.
void _Internal_QTableWidget::fireTableEvent(EventType type, const std::string& name, int row,
                                            int column) {
    GTable* table = owner();
    if (!table) {
        return;
    }
    GEvent event = ownerEvent(TABLE_EVENT, type, name);
    if (row < 0 && column < 0) {
        table->getSelectedCell(row, column);
    }
    event.setRowAndColumn(row, column);
    table->fireEvent(event);
}

bool _Internal_QTableWidget::edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
                                  QEvent* event) {
    const bool opened = QTableWidget::edit(index, trigger, event);
    if (!owner() || !opened) {
        return opened;
    }
    const bool plainBegin =
        _lastKeyPressed == 0 || _lastKeyPressed == Qt::Key_F2 || _lastKeyPressed == Qt::Key_Tab;
    _lastKeyPressed = 0;
    if (plainBegin) {
        fireTableEvent(TABLE_EDIT_BEGIN, "tableeditbegin", index.row(), index.column());
    } else {
        fireTableEvent(TABLE_REPLACE_BEGIN, "tablereplacebegin", index.row(), index.column());
    }
    return opened;
}

void _Internal_QTableWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableWidget::closeEditor(editor, hint);
    fireTableEvent(TABLE_EDIT_CANCEL, "tableeditcancel", -1, -1);
}

void _Internal_QTableWidget::handleCellChange(int row, int column) {
    if (!_givingItems) {
        fireTableEvent(TABLE_UPDATED, "tableupdate", row, column);
    }
}

// Qt reports the double click before it opens the editor: that edit counts as begun by F2.
void _Internal_QTableWidget::handleCellDoubleClick(int /*row*/, int /*column*/) {
    if (owner()) {
        _lastKeyPressed = Qt::Key_F2;
    }
}

void _Internal_QTableWidget::handleSelectionChange(const QItemSelection& selected,
                                                   const QItemSelection& /*deselected*/) {
    if (!owner() || selected.isEmpty()) {
        return;
    }
    const QItemSelectionRange& range = selected.first();
    fireTableEvent(TABLE_SELECTED, "tableselect", range.top(), range.left());
}

void _Internal_QTableWidget::keyPressEvent(QKeyEvent* event) {
    require::nonNull(event, caller("keyPressEvent"), "event");
    GTable* table = owner();
    if (!table) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    _lastKeyPressed = event->key();
    const bool editing = isEditing();
    int row = -1;
    int column = -1;
    table->getSelectedCell(row, column);
    const bool hasSelection = row >= 0 && column >= 0;
    // Before the cut test, whatever the modifiers: Shift+Delete clears as Delete does.
    if (!editing && event->key() == Qt::Key_Delete && hasSelection) {
        table->clearCell(row, column);
        return;
    }
    if (editing || !hasSelection || !handleClipboardKey(event, row, column)) {
        QTableWidget::keyPressEvent(event);
    }
}

bool _Internal_QTableWidget::handleClipboardKey(QKeyEvent* event, int row, int column) {
    GTable* table = owner();
    if (GClipboard::isCut(event)) {
        GClipboard::set(table->get(row, column));
        table->clearCell(row, column);
        QTableWidget::keyPressEvent(event);
        fireTableEvent(TABLE_CUT, "tablecut", -1, -1);
        return true;
    }
    // Qt's own copy would take the current cell, which need not be the selected one.
    if (GClipboard::isCopy(event)) {
        GClipboard::set(table->getSelectedCellValue());
        event->accept();
        fireTableEvent(TABLE_COPY, "tablecopy", -1, -1);
        return true;
    }
    if (GClipboard::isPaste(event)) {
        table->setSelectedCellValue(GClipboard::get());
        QTableWidget::keyPressEvent(event);
        fireTableEvent(TABLE_PASTE, "tablepaste", -1, -1);
        return true;
    }
    return false;
}
