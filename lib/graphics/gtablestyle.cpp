// The table's formats: the style records, the shared default, the setters of the table, its
// rows, columns and cells, and the painters that format one cell of the Qt widget.
#include <QBrush>
#include <QColor>
#include <QPalette>

#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gtable.h"
#include "graphics/gthread.h"

// Formats a table on two levels: style records for the table, its rows and its columns, and the
// formats painted on the widget's items. The table, row and column setters go to the Qt GUI
// thread, write one field of a record and paint that field on the cells it covers; the single-cell
// setters paint the item and leave no record. Merging lays the records over one default that all
// tables share, filled on first need. A negative number or an empty font counts as not set, and
// merging passes over it.
GTable::TableStyle GTable::_defaultCellStyle = GTable::TableStyle::unset();

// Minus one marks an absent colour or alignment because 0 is a real value: as a packed colour it
// is black.
GTable::TableStyle GTable::TableStyle::unset() {
    TableStyle style;
    style.background = -1;
    style.foreground = -1;
    style.font = "";
    style.alignment = -1;
    return style;
}

bool GTable::TableStyle::isSet() const {
    return background >= 0 && foreground >= 0 && !font.empty() && alignment >= 0;
}

// Goes field by field, so a layer that sets one thing leaves the rest to the layers below: over
// background 0xFFFFFF and foreground 0, a record with only background 0xFF0000 changes the
// background and keeps the foreground.
void GTable::TableStyle::mergeWith(const TableStyle& other) {
    if (other.background >= 0) {
        background = other.background;
    }
    if (other.foreground >= 0) {
        foreground = other.foreground;
    }
    if (!other.font.empty()) {
        font = other.font;
    }
    if (other.alignment >= 0) {
        alignment = other.alignment;
    }
}

namespace {

using TableStyle = GTable::TableStyle;
using StyleMap = Map<int, TableStyle>;

// The painters ignore the alpha bits: a packed RGB value is always opaque.
QBrush solidBrush(int rgb) {
    return QBrush(QColor(static_cast<QRgb>(rgb)), Qt::SolidPattern);
}

// The text is always centred vertically.
QVariant alignmentFormat(HorizontalAlignment alignment) {
    // An item's alignment role holds the horizontal and vertical flags in one value, so they are
    // joined and stored as a plain number.
    return static_cast<unsigned int>(toQtAlignment(alignment) | Qt::AlignVCenter);
}

// Weakest first: the default, the table, the row, the column.
TableStyle mergeStyles(TableStyle style, const TableStyle& table, const StyleMap& rows,
                       const StyleMap& columns, int row, int column) {
    // The style comes in by value, so merging does not alter the shared default. Later merges win:
    // with row 2 red and column 1 blue, cell (2, 1) comes out blue, yet keeps the row's font if
    // the column sets none.
    style.mergeWith(table);
    if (rows.containsKey(row)) {
        style.mergeWith(rows.get(row));
    }
    if (columns.containsKey(column)) {
        style.mergeWith(columns.get(column));
    }
    return style;
}

// A cell that was never written gets an empty item, so that it can be formatted.
QTableWidgetItem* itemOf(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        // The table widget owns the item from here on; without this step the format would go to an
        // item that no cell shows.
        table->setItem(row, column, item);
    }
    return item;
}

} // namespace

// The first table that needs the default gives it: its palette's colours and its font.
void GTable::ensureDefaultFormatting() const {
    GThread::runOnQtGuiThread([this] {
        // Tested on the GUI thread together with the filling, so two callers cannot both find the
        // default empty and fill it at once.
        if (_defaultCellStyle.isSet()) {
            return;
        }
        const QPalette palette = widget()->palette();
        // The mask drops the alpha byte, which would make the number negative and so count as
        // unset. Opaque white is 0xFFFFFFFF, as an int exactly -1; masked it is 0xFFFFFF, or
        // 16777215.
        _defaultCellStyle.background = static_cast<int>(palette.base().color().rgb() & 0xFFFFFF);
        _defaultCellStyle.foreground = static_cast<int>(palette.text().color().rgb() & 0xFFFFFF);
        _defaultCellStyle.font = GFont::toFontString(widget()->font());
        _defaultCellStyle.alignment = HALIGN_LEFT;
    });
}

// Adds a record with nothing set, but keeps one that is already there, so that setting a row's
// font leaves its remembered background in place.
void GTable::ensureRowStyle(int row) {
    ensureDefaultFormatting();
    if (!_rowStyles.containsKey(row)) {
        _rowStyles.put(row, TableStyle::unset());
    }
}

void GTable::ensureColumnStyle(int column) {
    ensureDefaultFormatting();
    if (!_columnStyles.containsKey(column)) {
        _columnStyles.put(column, TableStyle::unset());
    }
}

// Works from the records alone: a format set on a single cell lives in its item and does not show
// up here.
GTable::TableStyle GTable::getMergedStyleForCell(int row, int column) const {
    ensureDefaultFormatting();
    return mergeStyles(_defaultCellStyle, _tableStyle, _rowStyles, _columnStyles, row, column);
}

GTable::MergedStyle GTable::mergedStylesAsTheyAre() const {
    // The closure holds copies, so its answers stay the same when the table's styles change later.
    // The default is copied as it stands and not filled first; a caller that needs every field set
    // must have had it filled before.
    return [base = _defaultCellStyle, table = _tableStyle, rows = _rowStyles,
            columns = _columnStyles](int row, int column) {
        return mergeStyles(base, table, rows, columns, row, column);
    };
}

// Gives one role's value in the form the cell painters write. The style should be fully merged: a
// background of -1 has all its bits set and would come out as opaque white. Other roles give an
// invalid variant, which Qt takes as no value.
QVariant GTable::cellFormatOf(const TableStyle& style, int role, const QFont& base) {
    switch (role) {
    case Qt::BackgroundRole:
        return solidBrush(style.background);
    case Qt::ForegroundRole:
        return solidBrush(style.foreground);
    case Qt::FontRole:
        return GFont::toQFont(base, style.font);
    case Qt::TextAlignmentRole:
        return alignmentFormat(static_cast<HorizontalAlignment>(style.alignment));
    default:
        return QVariant();
    }
}

// Does no index check, like the other painters below: the public cell setters check first, and the
// row and column loops stop at the table's size.
void GTable::setCellAlignmentInternal(int row, int column, HorizontalAlignment alignment) {
    GThread::runOnQtGuiThread([this, row, column, alignment] {
        itemOf(widget(), row, column)->setData(Qt::TextAlignmentRole, alignmentFormat(alignment));
    });
}

void GTable::setCellBackgroundInternal(int row, int column, int rgb) {
    GThread::runOnQtGuiThread([this, row, column, rgb] {
        itemOf(widget(), row, column)->setBackground(solidBrush(rgb));
    });
}

void GTable::setCellFontInternal(int row, int column, const std::string& font) {
    GThread::runOnQtGuiThread([this, row, column, font] {
        // The font string is read against the widget's current font, so the table-wide setFont has
        // to change the widget before it paints the cells.
        itemOf(widget(), row, column)->setFont(GFont::toQFont(widget()->font(), font));
    });
}

void GTable::setCellForegroundInternal(int row, int column, int rgb) {
    ensureDefaultFormatting();
    GThread::runOnQtGuiThread([this, row, column, rgb] {
        itemOf(widget(), row, column)->setForeground(solidBrush(rgb));
    });
}

void GTable::styleTable(const StyleField& remember, const StyleField& forget,
                        const CellPainter& paint) {
    // The closure holds references to the arguments, so it must have run before this method
    // returns.
    GThread::runOnQtGuiThread([&] {
        ensureDefaultFormatting();
        remember(_tableStyle);
        // Rows and columns outrank the table in a merge, so an older row background would hide the
        // new table one unless it is unset here. Only the field being set is forgotten: after a
        // table-wide setBackground, a row's own font still stands.
        for (int row : _rowStyles) {
            forget(_rowStyles[row]);
        }
        for (int column : _columnStyles) {
            forget(_columnStyles[column]);
        }
        forEachCell(paint);
    });
}

// The record is written even if there are no columns to paint, so the row's style is there for
// later merges.
void GTable::styleRow(int row, const StyleField& remember, const CellPainter& paint) {
    GThread::runOnQtGuiThread([&] {
        ensureRowStyle(row);
        remember(_rowStyles[row]);
        for (int column = 0; column < numCols(); column++) {
            paint(row, column);
        }
    });
}

void GTable::styleColumn(int column, const StyleField& remember, const CellPainter& paint) {
    GThread::runOnQtGuiThread([&] {
        ensureColumnStyle(column);
        remember(_columnStyles[column]);
        for (int row = 0; row < numRows(); row++) {
            paint(row, column);
        }
    });
}

void GTable::setBackground(int rgb) {
    styleTable([rgb](TableStyle& style) { style.background = rgb; },
               [](TableStyle& style) { style.background = -1; },
               [this, rgb](int row, int column) { setCellBackgroundInternal(row, column, rgb); });
}

void GTable::setBackground(const std::string& color) {
    setBackground(GColor::convertColorToRGB(color));
}

void GTable::setForeground(int rgb) {
    styleTable([rgb](TableStyle& style) { style.foreground = rgb; },
               [](TableStyle& style) { style.foreground = -1; },
               [this, rgb](int row, int column) { setCellForegroundInternal(row, column, rgb); });
}

void GTable::setForeground(const std::string& color) {
    setForeground(GColor::convertColorToRGB(color));
}

void GTable::setColor(int rgb) {
    setForeground(rgb);
}

void GTable::setColor(const std::string& color) {
    setForeground(color);
}

void GTable::setHorizontalAlignment(HorizontalAlignment alignment) {
    styleTable([alignment](TableStyle& style) { style.alignment = alignment; },
               [](TableStyle& style) { style.alignment = -1; },
               [this, alignment](int row, int column) {
                   setCellAlignmentInternal(row, column, alignment);
               });
}

// The widget's own font first; its string form would call back into the QFont form here.
void GTable::setFont(const std::string& font) {
    GInteractor::setFont(GFont::toQFont(font));
    styleTable([&font](TableStyle& style) { style.font = font; },
               [](TableStyle& style) { style.font = ""; },
               [this, &font](int row, int column) { setCellFontInternal(row, column, font); });
}

void GTable::setFont(const QFont& font) {
    setFont(GFont::toFontString(font));
}

void GTable::setRowBackground(int row, int rgb) {
    // Checked before styleRow, which would otherwise make a record for a row that does not exist.
    checkRow("setRowBackground", row);
    styleRow(
        row, [rgb](TableStyle& style) { style.background = rgb; },
        [this, rgb](int r, int c) { setCellBackgroundInternal(r, c, rgb); });
}

void GTable::setRowBackground(int row, const std::string& color) {
    setRowBackground(row, GColor::convertColorToRGB(color));
}

void GTable::setRowForeground(int row, int rgb) {
    checkRow("setRowForeground", row);
    styleRow(
        row, [rgb](TableStyle& style) { style.foreground = rgb; },
        [this, rgb](int r, int c) { setCellForegroundInternal(r, c, rgb); });
}

void GTable::setRowForeground(int row, const std::string& color) {
    checkRow("setRowForeground", row);
    setRowForeground(row, GColor::convertColorToRGB(color));
}

void GTable::setRowFont(int row, const std::string& font) {
    checkRow("setRowFont", row);
    styleRow(
        row, [&font](TableStyle& style) { style.font = font; },
        [this, &font](int r, int c) { setCellFontInternal(r, c, font); });
}

void GTable::setRowAlignment(int row, HorizontalAlignment alignment) {
    checkRow("setRowAlignment", row);
    styleRow(
        row, [alignment](TableStyle& style) { style.alignment = alignment; },
        [this, alignment](int r, int c) { setCellAlignmentInternal(r, c, alignment); });
}

void GTable::setColumnBackground(int column, int rgb) {
    checkColumn("setColumnBackground", column);
    styleColumn(
        column, [rgb](TableStyle& style) { style.background = rgb; },
        [this, rgb](int r, int c) { setCellBackgroundInternal(r, c, rgb); });
}

void GTable::setColumnBackground(int column, const std::string& color) {
    setColumnBackground(column, GColor::convertColorToRGB(color));
}

void GTable::setColumnForeground(int column, int rgb) {
    checkColumn("setColumnForeground", column);
    styleColumn(
        column, [rgb](TableStyle& style) { style.foreground = rgb; },
        [this, rgb](int r, int c) { setCellForegroundInternal(r, c, rgb); });
}

void GTable::setColumnForeground(int column, const std::string& color) {
    setColumnForeground(column, GColor::convertColorToRGB(color));
}

void GTable::setColumnFont(int column, const std::string& font) {
    checkColumn("setColumnFont", column);
    styleColumn(
        column, [&font](TableStyle& style) { style.font = font; },
        [this, &font](int r, int c) { setCellFontInternal(r, c, font); });
}

void GTable::setColumnAlignment(int column, HorizontalAlignment alignment) {
    checkColumn("setColumnAlignment", column);
    styleColumn(
        column, [alignment](TableStyle& style) { style.alignment = alignment; },
        [this, alignment](int r, int c) { setCellAlignmentInternal(r, c, alignment); });
}

// A single cell's format goes to its item alone, so a later row, column or table setter for the
// same field paints over it.
void GTable::setCellAlignment(int row, int column, HorizontalAlignment alignment) {
    checkIndex("setCellAlignment", row, column);
    setCellAlignmentInternal(row, column, alignment);
}

void GTable::setCellBackground(int row, int column, int rgb) {
    checkIndex("setCellBackground", row, column);
    setCellBackgroundInternal(row, column, rgb);
}

void GTable::setCellBackground(int row, int column, const std::string& color) {
    setCellBackground(row, column, GColor::convertColorToRGB(color));
}

void GTable::setCellFont(int row, int column, const std::string& font) {
    checkIndex("setCellFont", row, column);
    setCellFontInternal(row, column, font);
}

void GTable::setCellForeground(int row, int column, int rgb) {
    checkIndex("setCellForeground", row, column);
    setCellForegroundInternal(row, column, rgb);
}

void GTable::setCellForeground(int row, int column, const std::string& color) {
    checkIndex("setCellForeground", row, column);
    setCellForeground(row, column, GColor::convertColorToRGB(color));
}

void GTable::clearFormatting() {
    GThread::runOnQtGuiThread([this] {
        // The records have to go as well as the paint: if they stayed, the next merge would bring
        // the old formats back.
        _columnStyles.clear();
        _rowStyles.clear();
        _tableStyle = TableStyle::unset();
        forEachCell([this](int row, int column) { clearCellFormatting(row, column); });
    });
}

// Paints the shared default, not the merged style: the cell loses the look of its table, row and
// column, while their records stay as they are.
void GTable::clearCellFormatting(int row, int column) {
    checkIndex("clearCellFormatting", row, column);
    GThread::runOnQtGuiThread([this, row, column] {
        ensureDefaultFormatting();
        const TableStyle style = _defaultCellStyle;
        if (style.background >= 0) {
            setCellBackgroundInternal(row, column, style.background);
        }
        if (!style.font.empty()) {
            setCellFontInternal(row, column, style.font);
        }
        if (style.foreground >= 0) {
            setCellForegroundInternal(row, column, style.foreground);
        }
        if (style.alignment >= 0) {
            setCellAlignmentInternal(row, column,
                                     static_cast<HorizontalAlignment>(style.alignment));
        }
    });
}
