// The table's Qt side: its item delegate and the table widget that turns cell changes,
// selections, edits and the Delete, cut, copy and paste keys into table events.
#include <QHeaderView>
#include <QKeyEvent>

#include "graphics/gclipboard.h"
#include "graphics/gtable.h"
#include "util/require.h"

_Internal_QItemDelegate::_Internal_QItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), _editor(nullptr) {}

QWidget* _Internal_QItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    _editor = QStyledItemDelegate::createEditor(parent, option, index);
    return _editor;
}

void _Internal_QItemDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    _editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

QWidget* _Internal_QItemDelegate::getEditor() const {
    return _editor;
}

_Internal_QTableWidget::_Internal_QTableWidget(GTable* table, int rows, int columns,
                                               QWidget* parent)
    : InteractorWidget(table, "_Internal_QTableWidget", rows, columns, parent),
      _delegate(new _Internal_QItemDelegate(this)), _lastKeyPressed(0) {
    setItemDelegate(_delegate);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(this, &QTableWidget::cellChanged, this, &_Internal_QTableWidget::handleCellChange);
    connect(this, &QTableWidget::cellDoubleClicked, this,
            &_Internal_QTableWidget::handleCellDoubleClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &_Internal_QTableWidget::handleSelectionChange);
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
    fireTableEvent(TABLE_UPDATED, "tableupdate", row, column);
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
