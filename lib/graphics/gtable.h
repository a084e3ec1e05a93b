#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <atomic>
#include <functional>
#include <string>

#include "collections/gridlocation.h"
#include "collections/map.h"
#include "graphics/ginteractor.h"
#include "graphics/gtableaddedcells.h"

class _Internal_QTableWidget;

// A spreadsheet-like grid of text cells. The cells' text and look live only in the Qt table
// widget; the table remembers the table-wide, row and column styles so that the cells a resize
// adds take them. Fires only table events ("tableupdate", "tableselect", ...).
// A table has at most 10,000,000 rows, 10,000,000 columns and 10,000,000 cells; a larger size
// given to the constructor or to resize raises the library's error. Cells take memory only once
// they hold text or a format of their own: those a resize adds show their merged style without.
class GTable : public GInteractor {
public:
    // How the column headers are labelled.
    enum ColumnHeaderStyle { HEADER_NONE = 0, HEADER_LETTERS = 1, HEADER_NUMBERS = 2 };

    // A cell's look: colours as 0xRRGGBB, a font string, a HorizontalAlignment; -1 and ""
    // mean unset.
    struct TableStyle {
        int background = 0;
        int foreground = 0;
        std::string font;
        int alignment = HALIGN_LEFT;

        static TableStyle unset();
        bool isSet() const;
        void mergeWith(const TableStyle& other);
    };

    GTable(int rows = 0, int columns = 0, double width = 0, double height = 0,
           QWidget* parent = nullptr);
    ~GTable() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;
    void requestFocus() override;
    void setBackground(int rgb) override;
    void setBackground(const std::string& color) override;
    void setColor(int rgb) override;
    void setColor(const std::string& color) override;
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;
    void setForeground(int rgb) override;
    void setForeground(const std::string& color) override;

    virtual void autofitColumnWidths();
    virtual void clear();
    virtual void clearCell(int row, int column);
    virtual void clearFormatting();
    virtual void clearCellFormatting(int row, int column);
    virtual void clearSelection();
    virtual void fill(const std::string& value);
    virtual std::string get(int row, int column) const;
    virtual ColumnHeaderStyle getColumnHeaderStyle() const;
    virtual double getColumnWidth(int column) const;
    virtual double getRowHeight(int row) const;
    virtual GridLocation getSelectedCell() const;
    virtual void getSelectedCell(int& row, int& column) const;
    virtual std::string getSelectedCellValue() const;
    virtual int getSelectedColumn() const;
    virtual int getSelectedRow() const;
    virtual bool hasSelectedCell() const;
    virtual int height() const;
    virtual bool inTableBounds(int row, int column) const;
    virtual bool isEditable() const;
    virtual int numCols() const;
    virtual int numRows() const;
    virtual void removeTableListener();
    virtual void resize(int rows, int columns);
    virtual bool rowColumnHeadersVisible() const;
    virtual void select(int row, int column);
    virtual void set(int row, int column, const std::string& value);
    virtual void setCellAlignment(int row, int column, HorizontalAlignment alignment);
    virtual void setCellBackground(int row, int column, int rgb);
    virtual void setCellBackground(int row, int column, const std::string& color);
    virtual void setCellFont(int row, int column, const std::string& font);
    virtual void setCellForeground(int row, int column, int rgb);
    virtual void setCellForeground(int row, int column, const std::string& color);
    virtual void setColumnAlignment(int column, HorizontalAlignment alignment);
    virtual void setColumnBackground(int column, int rgb);
    virtual void setColumnBackground(int column, const std::string& color);
    virtual void setColumnFont(int column, const std::string& font);
    virtual void setColumnForeground(int column, int rgb);
    virtual void setColumnForeground(int column, const std::string& color);
    virtual void setColumnWidth(int column, double width);
    virtual void setColumnHeaderStyle(ColumnHeaderStyle style);
    virtual void setEditable(bool editable);
    virtual void setEditorValue(int row, int column, const std::string& value);
    virtual void setHorizontalAlignment(HorizontalAlignment alignment);
    virtual void setRowAlignment(int row, HorizontalAlignment alignment);
    virtual void setRowBackground(int row, int rgb);
    virtual void setRowBackground(int row, const std::string& color);
    virtual void setRowFont(int row, const std::string& font);
    virtual void setRowForeground(int row, int rgb);
    virtual void setRowForeground(int row, const std::string& color);
    virtual void setRowColumnHeadersVisible(bool visible);
    virtual void setRowHeight(int row, double height);
    virtual void setSelectedCellValue(const std::string& value);
    virtual void setTableListener(std::function<void(GEvent)> listener);
    virtual void setTableListener(std::function<void()> listener);
    virtual int width() const;

    // Column labels A ... Z, AA, AB, ...; "" for a negative column.
    static std::string toExcelColumnName(int column);

protected:
    // Paint one cell on the GUI thread, giving it an item first if it has none; no checks.
    virtual void setCellAlignmentInternal(int row, int column, HorizontalAlignment alignment);
    virtual void setCellBackgroundInternal(int row, int column, int rgb);
    virtual void setCellFontInternal(int row, int column, const std::string& font);
    virtual void setCellForegroundInternal(int row, int column, int rgb);

private:
    using MergedStyle = std::function<TableStyle(int row, int column)>;

    void checkColumn(const std::string& operation, int column) const;
    void checkIndex(const std::string& operation, int row, int column) const;
    void checkRow(const std::string& operation, int row) const;
    void ensureColumnStyle(int column);
    void ensureDefaultFormatting() const;
    void ensureRowStyle(int row);
    TableStyle getMergedStyleForCell(int row, int column) const;
    // The merge of the styles as they are now, for a widget that outlives its table.
    MergedStyle mergedStylesAsTheyAre() const;
    void updateColumnHeaders();
    // The item data of one formatting role (background, foreground, font, text alignment)
    // that paints a style's field; the font's string is read against the base font.
    static QVariant cellFormatOf(const TableStyle& style, int role, const QFont& base);

    using CellPainter = std::function<void(int row, int column)>;
    using StyleField = std::function<void(TableStyle&)>;

    // Visits every cell on the GUI thread, row by row.
    void forEachCell(const CellPainter& visit) const;
    // The setters' one GUI-thread step: remember the field in the table's (row's, column's)
    // style, then paint the cells. A table-wide field is forgotten by every row and column.
    void styleTable(const StyleField& remember, const StyleField& forget, const CellPainter& paint);
    void styleRow(int row, const StyleField& remember, const CellPainter& paint);
    void styleColumn(int column, const StyleField& remember, const CellPainter& paint);
    // The Qt-side widget, which the caller is to use on the GUI thread only.
    _Internal_QTableWidget* widget() const;

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QTableWidget*> _iqtableview;
    // The model's counts, kept by the widget from the model's own signals so that the index
    // checks need no trip to the GUI thread.
    std::atomic<int> _rowCount;
    std::atomic<int> _columnCount;
    // Touched on the GUI thread only.
    ColumnHeaderStyle _columnHeaderStyle;
    Map<int, TableStyle> _rowStyles;
    Map<int, TableStyle> _columnStyles;
    TableStyle _tableStyle;

    static TableStyle _defaultCellStyle;

    friend class _Internal_QTableWidget;
};

// Remembers the cell editor it made, and its cell, while it is open.
class _Internal_QItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit _Internal_QItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    virtual QWidget* getEditor() const;
    // The cell of the open editor; none when no editor is open.
    QModelIndex getEditorIndex() const;

protected:
    // Qt's own reading of a cell's data, then the formats an added cell shows without an item.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    mutable QWidget* _editor;
    mutable QPersistentModelIndex _editorIndex;
};

// The Qt side of GTable: turns cell changes, selections, edits and the Delete, cut, copy and
// paste keys into table events.
class _Internal_QTableWidget : public tolvanelib::InteractorWidget<QTableWidget, GTable> {
    Q_OBJECT

public:
    _Internal_QTableWidget(GTable* table, int rows, int columns, QWidget* parent = nullptr);
    ~_Internal_QTableWidget() override;

    virtual QWidget* getEditor() const;
    virtual _Internal_QItemDelegate* getItemDelegate() const;
    virtual bool isEditing() const;

    void fireTableEvent(EventType type, const std::string& name, int row, int column);

    // Whether a resize added the cell and nothing cleared it since.
    bool isAddedCell(int row, int column) const;
    // A cell's format for Qt's background, foreground, font or text alignment role: its item's,
    // else for an added cell the merged style of its row and column, else none.
    QVariant cellFormat(int row, int column, int role) const;
    // The owner's resize: the cells it adds show the merged style that `mergedStyle` gives.
    void resizeAddingCells(int rows, int columns);
    void setMergedStyle(std::function<GTable::TableStyle(int row, int column)> mergedStyle);

    using QTableWidget::edit;

public slots:
    void handleCellChange(int row, int column);
    void handleCellDoubleClick(int row, int column);
    void handleSelectionChange(const QItemSelection& selected, const QItemSelection& deselected);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
              QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hands the model's row and column counts to the owner.
    void updateOwnerCounts();
    // Keeps the added cells in step with the model's rows and columns.
    void followModel();
    // A change of columns while the table's rows are set aside, for a table with rows.
    void changeColumnsWithRowsAside(int rows, int columns);
    // Shrinks the table to `rows` rows, if it has more, without moving the current cell.
    void dropRowsFrom(int rows);
    // Writes every added cell's formats into its item, before the model moves cells about: the
    // merged style of an index would no longer be the one the cell was given.
    void giveAddedCellsItems();
    // Cut, copy or paste of the selected cell; false for any other key.
    bool handleClipboardKey(QKeyEvent* event, int row, int column);

    _Internal_QItemDelegate* _delegate;
    int _lastKeyPressed;
    tolvanelib::TableAddedCells _addedCells;
    std::function<GTable::TableStyle(int row, int column)> _mergedStyle;
    // Set while the owner's resize adds cells, and while added cells get items.
    bool _addingCells;
    bool _givingItems;
    // Set while the rows are aside: the owner keeps the counts it had.
    bool _rowsAside;
};
