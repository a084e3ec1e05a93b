/*
 * Checks a table's cells, size, headers, selection, pixel sizes and error messages through its
 * public calls, and looks into the QTableWidget behind it where Qt's view matters. That widget
 * holds the state: text or rows changed directly in Qt must show in the table's answers. Rejected
 * calls are kept as pairs of an action and its exact message, run in order on one table whose size
 * is checked afterwards. Reads and changes made straight on the Qt widget go through onGui, while
 * the table's own methods are called from the test body.
 */
#include "graphics/gtable.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"
#include "graphics/tabletesting.h"

namespace {

// An unchecked cast, valid only while the table's widget is a QTableWidget.
QTableWidget* tableWidgetOf(const GTable& table) {
    return static_cast<QTableWidget*>(table.getWidget());
}

// Gives one text per column, so comparing it with a list also checks the column count. The row
// must exist, since get rejects others.
std::vector<std::string> rowTexts(const GTable& table, int row) {
    std::vector<std::string> texts;
    for (int column = 0; column < table.numCols(); column++) {
        texts.push_back(table.get(row, column));
    }
    return texts;
}

} // namespace

TEST(GTableTest, ANewTableIsHiddenEmptyEditableAndSelectsNothing) {
    GTable table(3, 2);
    EXPECT_EQ(table.getType(), "GTable");
    EXPECT_EQ(table.getWidget()->objectName().toStdString(),
              "_Internal_QTableWidget_" + std::to_string(table.getID()));
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(table.numRows(), 3);
    EXPECT_EQ(table.numCols(), 2);
    // Height and width count rows and columns here, not pixels.
    EXPECT_EQ(table.height(), 3);
    EXPECT_EQ(table.width(), 2);
    EXPECT_EQ(table.get(2, 1), "");
    EXPECT_TRUE(table.isEditable());
    EXPECT_TRUE(table.rowColumnHeadersVisible());
    EXPECT_EQ(table.getColumnHeaderStyle(), GTable::HEADER_NONE);
    onGui([&] {
        EXPECT_EQ(tableWidgetOf(table)->selectionMode(), QAbstractItemView::SingleSelection);
    });

    EXPECT_EQ(table.getSelectedCell(), GridLocation(-1, -1));
    EXPECT_FALSE(table.hasSelectedCell());
    EXPECT_EQ(table.getSelectedCellValue(), "");
    // With nothing selected there is no cell to write to, so the call must leave the table as it
    // was and raise no error.
    table.setSelectedCellValue("x");
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"", ""}));
    // Positions count from zero, so (2,1) is the last cell of a table of 3 by 2 and row 3 is
    // already outside.
    EXPECT_TRUE(table.inTableBounds(2, 1));
    EXPECT_FALSE(table.inTableBounds(3, 0));
    EXPECT_FALSE(table.inTableBounds(0, -1));
}

TEST(GTableTest, CellsHoldTextUntilClearedAndLiveInTheQtWidget) {
    GTable table(2, 3);
    table.set(1, 2, "grüße");
    EXPECT_EQ(table.get(1, 2), "grüße");
    onGui([&] { EXPECT_EQ(tableWidgetOf(table)->item(1, 2)->text(), QString("grüße")); });
    // Changes the item behind the table's back: get must read the widget and not a copy of what
    // set was given.
    onGui([&] { tableWidgetOf(table)->item(1, 2)->setText("from Qt"); });
    EXPECT_EQ(table.get(1, 2), "from Qt");

    // The explicit length keeps the text past its NUL: 6 letters, the NUL and 5 letters make 12.
    // The table keeps only what comes before the NUL.
    table.set(0, 0, std::string("before\0after", 12));
    EXPECT_EQ(table.get(0, 0), "before");

    table.clearCell(1, 2);
    EXPECT_EQ(table.get(1, 2), "");

    table.fill("x");
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"x", "x", "x"}));
    EXPECT_EQ(rowTexts(table, 1), (std::vector<std::string>{"x", "x", "x"}));

    // Clearing empties the cells but keeps the 2 by 3 size.
    table.clear();
    EXPECT_EQ(table.numRows(), 2);
    EXPECT_EQ(table.numCols(), 3);
    EXPECT_EQ(rowTexts(table, 1), (std::vector<std::string>{"", "", ""}));

    GTable empty(0, 4);
    // With no rows there is nothing to fill, and no row may be created for it.
    empty.fill("x");
    EXPECT_EQ(empty.numRows(), 0);
}

TEST(GTableTest, ResizeKeepsTheCellsThatRemain) {
    GTable table(2, 2);
    table.set(0, 0, "a");
    table.set(0, 1, "b");
    table.set(1, 0, "c");
    table.set(1, 1, "d");

    // Cells stay at their row and column and are not renumbered: "c" remains at (1,0) though the
    // rows are now longer.
    table.resize(3, 3);
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(rowTexts(table, 1), (std::vector<std::string>{"c", "d", ""}));
    EXPECT_EQ(rowTexts(table, 2), (std::vector<std::string>{"", "", ""}));

    table.resize(1, 1);
    EXPECT_EQ(table.numRows(), 1);
    EXPECT_EQ(table.numCols(), 1);
    EXPECT_EQ(table.get(0, 0), "a");

    // Growing again must not bring back "b", "c" or "d", which the smaller size dropped.
    table.resize(2, 2);
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(rowTexts(table, 1), (std::vector<std::string>{"", ""}));

    table.resize(0, 0);
    EXPECT_EQ(table.numRows(), 0);
    // Compares only the first 12 characters, the length of "GTable::get:", to see that the
    // operation is named.
    EXPECT_EQ(messageOf([&] { table.get(0, 0); }).substr(0, 12), "GTable::get:");
}

// A million cells that gain rows while they lose columns, and the other way round: changed in
// the wrong order, the table would pass through 300 million cells, more than Qt can hold.
TEST(GTableTest, ResizeNeverHoldsMoreCellsThanEitherSize) {
    struct Case {
        int rows, columns, newRows, newColumns;
    };
    // The first case has to drop columns before it adds rows, the second to drop rows before it
    // adds columns, so no single fixed order serves both.
    for (const Case& c : {Case{1000, 1000, 300000, 1}, Case{300000, 1, 1000, 1000}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.columns));
        GTable table(c.rows, c.columns);
        table.set(0, 0, "first");
        // Row 999 is the last row and column 0 the only column that both sizes share, so this cell
        // must survive either way.
        table.set(999, 0, "kept");
        table.resize(c.newRows, c.newColumns);
        EXPECT_EQ(table.numRows(), c.newRows);
        EXPECT_EQ(table.numCols(), c.newColumns);
        EXPECT_EQ(table.get(0, 0), "first");
        EXPECT_EQ(table.get(999, 0), "kept");
        // The last cell of the new size did not exist before, (299999,0) in one case and (999,999)
        // in the other, so it must be empty.
        EXPECT_EQ(table.get(c.newRows - 1, c.newColumns - 1), "");
    }
}

TEST(GTableTest, CountsFollowTheQtModelWhoeverChangesIt) {
    GTable table(1, 1);
    // Goes from 1 by 1 to 5 rows and 2 columns without the table's own methods, so counts stored
    // by the table would be out of date.
    onGui([&] {
        tableWidgetOf(table)->setRowCount(5);
        tableWidgetOf(table)->insertColumn(0);
    });
    EXPECT_EQ(table.numRows(), 5);
    EXPECT_EQ(table.numCols(), 2);
    table.set(4, 1, "last");
    EXPECT_EQ(table.get(4, 1), "last");
}

TEST(GTableTest, ColumnHeadersByLettersOrNumbers) {
    // With 28 columns the indexes run from 0 to 27, just past the step from one letter to two.
    GTable table(1, 28);
    table.setColumnHeaderStyle(GTable::HEADER_LETTERS);
    EXPECT_EQ(table.getColumnHeaderStyle(), GTable::HEADER_LETTERS);
    std::vector<std::string> labels = columnLabels(table);
    EXPECT_EQ(labels.front(), "A");
    EXPECT_EQ(labels[25], "Z");
    EXPECT_EQ(labels[26], "AA");
    EXPECT_EQ(labels[27], "AB");

    // New columns must be labelled as well: the last index is 29, three past "AA" at 26, which
    // gives "AD".
    table.resize(1, 30);
    EXPECT_EQ(columnLabels(table).back(), "AD");

    table.setColumnHeaderStyle(GTable::HEADER_NUMBERS);
    EXPECT_EQ(columnLabels(table).front(), "0");
    EXPECT_EQ(columnLabels(table).back(), "29");

    // Choosing this style hides both headers. A new table also answers HEADER_NONE but has its
    // headers visible, so hiding comes from the call and not from the style's value.
    table.setColumnHeaderStyle(GTable::HEADER_NONE);
    EXPECT_FALSE(table.rowColumnHeadersVisible());
    onGui([&] {
        EXPECT_TRUE(tableWidgetOf(table)->horizontalHeader()->isHidden());
        EXPECT_TRUE(tableWidgetOf(table)->verticalHeader()->isHidden());
    });
    table.setColumnHeaderStyle(GTable::HEADER_LETTERS);
    EXPECT_TRUE(table.rowColumnHeadersVisible());

    // QTableWidget::clear also removes header items, so the letters have to be kept or made again
    // when the cells are cleared.
    table.clear();
    EXPECT_EQ(columnLabels(table).front(), "A");
    table.setRowColumnHeadersVisible(false);
    EXPECT_FALSE(table.rowColumnHeadersVisible());
}

TEST(GTableTest, ExcelColumnNames) {
    // Names count in 26 letters with no zero digit. For 701, 701 = 26 * 26 + 25 gives a final Z,
    // and 26 less one is 25, another Z. For 702 the remainder is 0, an A, then 27 less one is 26,
    // which gives "AA" before it. A negative index has an empty name.
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, ""},   {0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"},
        {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"},
    };
    for (const auto& [column, name] : cases) {
        EXPECT_EQ(GTable::toExcelColumnName(column), name) << column;
    }
}

TEST(GTableTest, SelectionIsOneCellAtMost) {
    GTable table(3, 3);
    table.set(1, 1, "middle");
    table.select(1, 1);
    EXPECT_EQ(table.getSelectedCell(), GridLocation(1, 1));
    EXPECT_EQ(table.getSelectedCellValue(), "middle");

    table.select(0, 0);
    // Neither a valid index nor the -1 that means no selection, so both variables must really be
    // written.
    int row = -5;
    int column = -5;
    table.getSelectedCell(row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(table.getSelectedRow(), 0);
    EXPECT_EQ(table.getSelectedColumn(), 0);
    // Selecting (0,0) must replace the earlier (1,1); asking the selection model shows that no
    // second cell stays selected.
    onGui([&] { EXPECT_EQ(tableWidgetOf(table)->selectionModel()->selectedIndexes().size(), 1); });

    table.setSelectedCellValue("corner");
    EXPECT_EQ(table.get(0, 0), "corner");
    EXPECT_EQ(table.get(1, 1), "middle");

    table.clearSelection();
    EXPECT_FALSE(table.hasSelectedCell());
    EXPECT_EQ(table.getSelectedRow(), -1);
}

TEST(GTableTest, EditableTogglesTheEditTriggers) {
    GTable table(1, 1);
    table.setEditable(false);
    EXPECT_FALSE(table.isEditable());
    table.setEditable(true);
    EXPECT_TRUE(table.isEditable());
    // Compares the whole set of triggers as one number, so a trigger added or lost when editing is
    // switched back on fails here.
    onGui([&] { EXPECT_EQ(int(tableWidgetOf(table)->editTriggers()), 27); });
}

TEST(GTableTest, RowHeightsAndColumnWidthsArePixels) {
    GTable table(2, 3);
    // Pixel sizes are cut to whole numbers: 40.9 becomes 40 and 33.7 becomes 33.
    table.setColumnWidth(1, 40.9);
    EXPECT_EQ(table.getColumnWidth(1), 40);
    table.setRowHeight(0, 33.7);
    EXPECT_EQ(table.getRowHeight(0), 33);
}

// The header stretches its columns to the table's width; a column given a width keeps it.
TEST_F(ShownTable, AColumnGivenAWidthKeepsItThroughLayouts) {
    table->setColumnWidth(2, 40);
    onGui([this] { qtTable()->resize(600, 300); });
    // Passes through the GUI thread once more, so the width is not read straight after the resize.
    onGui([] {});
    EXPECT_EQ(table->getColumnWidth(2), 40);

    table->set(0, 0, "a rather long text that needs a wide column");
    table->autofitColumnWidths();
    const double fitted = table->getColumnWidth(0);
    // Widening the table offers the columns more room, which a fitted column must not take.
    onGui([this] { qtTable()->resize(900, 300); });
    EXPECT_EQ(table->getColumnWidth(0), fitted);
    double textWidth = 0;
    onGui([&] {
        textWidth = qtTable()->fontMetrics().horizontalAdvance(
            "a rather long text that needs a wide column");
    });
    // Measured in the table's own font. The column may be wider than the text, because a cell can
    // have margins, but not narrower.
    EXPECT_GE(fitted, textWidth);
}

TEST(GTableTest, ErrorsNameTheOperationAndTheValue) {
    GTable table(3, 2);
    // For 3 rows and 2 columns the last cell is (2,1). Row and column errors share this text and
    // differ only in the word before it.
    const std::string rowRange = "must be between (0,0)-(2,1) inclusive but was ";
    // Where several arguments are bad, the message shows which is checked first. The row comes
    // before the column, as in (3,3), and the column before the width, as in setColumnWidth(5,
    // -1). A colour name is converted before the position is checked in setCellBackground,
    // setRowBackground and setColumnForeground, but after it in setCellForeground and
    // setRowForeground.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { table.get(3, 0); }, "GTable::get:  row " + rowRange + "(3,0)"},
        {[&] { table.get(0, 2); }, "GTable::get:  column " + rowRange + "(0,2)"},
        {[&] { table.set(-1, 0, "x"); }, "GTable::set:  row " + rowRange + "(-1,0)"},
        {[&] { table.clearCell(0, 9); }, "GTable::clearCell:  column " + rowRange + "(0,9)"},
        {[&] { table.clearCellFormatting(3, 3); },
         "GTable::clearCellFormatting:  row " + rowRange + "(3,3)"},
        {[&] { table.select(5, 0); }, "GTable::select:  row " + rowRange + "(5,0)"},
        {[&] { table.setEditorValue(0, -1, "z"); },
         "GTable::setEditorValue:  column " + rowRange + "(0,-1)"},
        {[&] { table.setCellAlignment(3, 0, HALIGN_LEFT); },
         "GTable::setCellAlignment:  row " + rowRange + "(3,0)"},
        {[&] { table.setCellFont(3, 0, "Serif-12"); },
         "GTable::setCellFont:  row " + rowRange + "(3,0)"},
        {[&] { table.setCellBackground(9, 9, 0); },
         "GTable::setCellBackground:  row " + rowRange + "(9,9)"},
        {[&] { table.setCellBackground(9, 9, "nocolor"); },
         "GColor::convertColorToRGB: Undefined color - \"nocolor\""},
        {[&] { table.setCellForeground(9, 9, "nocolor"); },
         "GTable::setCellForeground:  row " + rowRange + "(9,9)"},
        {[&] { table.getColumnWidth(2); },
         "GTable::getColumnWidth:  column must be between 0 and 1 inclusive but was 2"},
        {[&] { table.setColumnWidth(5, -1); },
         "GTable::setColumnWidth:  column must be between 0 and 1 inclusive but was 5"},
        {[&] { table.setColumnWidth(0, -1); }, "GTable::setColumnWidth: width cannot be negative"},
        {[&] { table.getRowHeight(3); },
         "GTable::getRowHeight:  row must be between 0 and 2 inclusive but was 3"},
        {[&] { table.setRowHeight(1, -0.5); }, "GTable::setRowHeight: height cannot be negative"},
        {[&] { table.setRowBackground(99, "nocolor"); },
         "GColor::convertColorToRGB: Undefined color - \"nocolor\""},
        {[&] { table.setRowForeground(99, "nocolor"); },
         "GTable::setRowForeground:  row must be between 0 and 2 inclusive but was 99"},
        {[&] { table.setRowFont(-1, "Serif-12"); },
         "GTable::setRowFont:  row must be between 0 and 2 inclusive but was -1"},
        {[&] { table.setRowAlignment(3, HALIGN_LEFT); },
         "GTable::setRowAlignment:  row must be between 0 and 2 inclusive but was 3"},
        {[&] { table.setColumnForeground(9, "nocolor"); },
         "GColor::convertColorToRGB: Undefined color - \"nocolor\""},
        {[&] { table.setColumnBackground(2, 0); },
         "GTable::setColumnBackground:  column must be between 0 and 1 inclusive but was 2"},
        {[&] { table.setColumnFont(2, "Serif-12"); },
         "GTable::setColumnFont:  column must be between 0 and 1 inclusive but was 2"},
        {[&] { table.setColumnAlignment(-1, HALIGN_LEFT); },
         "GTable::setColumnAlignment:  column must be between 0 and 1 inclusive but was -1"},
        {[&] { table.setBackground("nocolor"); },
         "GColor::convertColorToRGB: Undefined color - \"nocolor\""},
        {[&] { table.resize(-1, 2); }, "GTable::resize:  rows must be non-negative but was -1"},
        {[] { GTable(2, -3); }, "GTable::constructor:  columns must be non-negative but was -3"},
        {[] { GTable(2, 3, -1.0, 0.0); },
         "GTable::constructor:  width must be non-negative but was -1.000000"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    // Nothing changed on the way.
    EXPECT_EQ(table.numRows(), 3);
    // Both columns began with the same width, so a difference would mean that a refused
    // setColumnWidth had taken effect.
    EXPECT_EQ(table.getColumnWidth(0), table.getColumnWidth(1));

    // With no rows the last row is 0 - 1 = -1, so the message gives a range that no cell can meet.
    GTable none(0, 3);
    EXPECT_EQ(messageOf([&] { none.get(0, 0); }),
              "GTable::get:  row must be between (0,0)-(-1,2) inclusive but was (0,0)");
}

TEST(GTableTest, ADestroyedTablesWidgetStaysAndFiresNothing) {
    auto table = std::make_unique<GTable>(2, 2);
    // Taken while the table exists, since the widget is used after the table is gone.
    QWidget* widget = table->getWidget();
    showTopLevel(widget);
    int events = 0;
    table->setTableListener([&events] { events++; });
    // From here the test alone looks after the widget and has to delete it itself.
    table.reset();
    onGui([widget] {
        auto* qtTable = static_cast<QTableWidget*>(widget);
        qtTable->setCurrentCell(0, 0);
        // A QTableWidget cell has no item until one is set, so the text goes into an existing item
        // or into a new one, which the widget then owns.
        qtTable->item(0, 0) ? qtTable->item(0, 0)->setText("x")
                            : qtTable->setItem(0, 0, new QTableWidgetItem("x"));
        QTest::keyClick(widget, Qt::Key_Delete);
        EXPECT_EQ(qtTable->item(0, 0)->text(), QString("x"));
        // Deleted on the GUI thread, where Qt requires widgets to be handled, and only after the
        // last read of its items.
        delete widget;
    });
    EXPECT_EQ(events, 0);
}

// Qt crashes on sizes past its int-sized arrays; a pixel size that fits no int has no int value.
TEST(GTableTest, SizesQtCannotHoldAreRefusedAndChangeNothing) {
    GTable table(3, 2);
    // The limit holds for rows, columns and cells separately: INT_MAX by 0 has no cells and is
    // still refused, and 10000 by 1001 is 10010000 cells, just too many. 46341 by 46341 is
    // 2147488281, more than an int holds, so the product must be formed in a wider type or it
    // would wrap and slip past the limit.
    const std::string cap = "can have at most 10000000 rows, columns and cells, not ";
    const std::string widthRange = "must be between 0.000000 and 1048575.000000 inclusive but was ";
    // Every ordered comparison with NaN is false, so it is not caught as negative and must fail
    // the range check instead. Minus infinity is less than zero and gets the message for negative
    // sizes.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { table.resize(INT_MAX, 1); }, "GTable::resize: a table " + cap + "2147483647 by 1"},
        {[&] { table.resize(46341, 46341); }, "GTable::resize: a table " + cap + "46341 by 46341"},
        {[&] { table.resize(1, INT_MAX); }, "GTable::resize: a table " + cap + "1 by 2147483647"},
        {[&] { table.resize(INT_MAX, 0); }, "GTable::resize: a table " + cap + "2147483647 by 0"},
        {[&] { table.resize(10000, 1001); }, "GTable::resize: a table " + cap + "10000 by 1001"},
        {[] { GTable(46341, 46341); }, "GTable::constructor: a table " + cap + "46341 by 46341"},
        {[&] { table.setColumnWidth(0, 1e10); },
         "GTable::setColumnWidth:  width " + widthRange + "10000000000.000000"},
        {[&] { table.setColumnWidth(0, nan); },
         "GTable::setColumnWidth:  width " + widthRange + "nan"},
        {[&] { table.setColumnWidth(1, infinity); },
         "GTable::setColumnWidth:  width " + widthRange + "inf"},
        {[&] { table.setColumnWidth(0, -infinity); },
         "GTable::setColumnWidth: width cannot be negative"},
        {[&] { table.setRowHeight(0, 1e12); },
         "GTable::setRowHeight:  height " + widthRange + "1000000000000.000000"},
        {[&] { table.setRowHeight(2, nan); },
         "GTable::setRowHeight:  height " + widthRange + "nan"},
    };
    // Default sizes depend on style and font, so they are recorded before the refused calls
    // instead of being written as numbers.
    const double width = table.getColumnWidth(0);
    const double height = table.getRowHeight(0);
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    EXPECT_EQ(table.numRows(), 3);
    EXPECT_EQ(table.numCols(), 2);
    EXPECT_EQ(table.getColumnWidth(0), width);
    EXPECT_EQ(table.getRowHeight(0), height);

    // The upper limit itself is allowed and must be kept exactly.
    table.setColumnWidth(1, 1048575);
    EXPECT_EQ(table.getColumnWidth(1), 1048575);
}

TEST(GTableTest, TheLastColumnHasAName) {
    // One more than INT_MAX does not fit an int, so the name cannot be worked out from column + 1
    // in that type. The index just below must differ in the last letter only.
    EXPECT_EQ(GTable::toExcelColumnName(INT_MAX), "FXSHRXX");
    EXPECT_EQ(GTable::toExcelColumnName(INT_MAX - 1), "FXSHRXW");
    EXPECT_EQ(GTable::toExcelColumnName(INT_MIN), "");
}
