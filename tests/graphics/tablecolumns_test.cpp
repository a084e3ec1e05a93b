// What a table keeps through a change of its columns, made with its rows set aside: whatever
// remains of its cells' items, of the row and column headers and sizes, of the selection and the
// current cell, the scroll position, an open editor, and which cells a resize added.
#include <gtest/gtest.h>

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "graphics/gtable.h"
#include "graphics/guitesting.h"
#include "graphics/tabletesting.h"
#include "graphics/widgettesting.h"

namespace {

const int ROWS = 1000;
const int COLUMNS = 6;
// The rows from here on were added by a resize before the columns change.
const int ADDED_ROWS_FROM = 900;
const int RED = 0xFF0000;
const int BLUE = 0x0000FF;

// The cell being edited, and selected, and the one with formats and flags of its own.
const int ROW = 500;
const int EDITED_COLUMN = 1;
const int FORMATTED_COLUMN = 2;
// The row shown at the top, and a row with a style for the cells a resize adds.
const int TOP_ROW = 450;
const int STYLED_ROW = 100;

_Internal_QTableWidget* qtTableOf(const GTable& table) {
    return static_cast<_Internal_QTableWidget*>(table.getWidget());
}

int backgroundOf(const GTable& table, int row, int column) {
    int rgb = -1;
    onGui([&] {
        const QVariant format = qtTableOf(table)->cellFormat(row, column, Qt::BackgroundRole);
        if (format.isValid()) {
            rgb = static_cast<int>(qvariant_cast<QBrush>(format).color().rgb() & 0xFFFFFF);
        }
    });
    return rgb;
}

bool isAddedCell(const GTable& table, int row, int column) {
    bool added = false;
    onGui([&] { added = qtTableOf(table)->isAddedCell(row, column); });
    return added;
}

std::vector<std::string> lettersUpTo(int columns) {
    std::vector<std::string> labels;
    for (int column = 0; column < columns; column++) {
        labels.push_back(GTable::toExcelColumnName(column));
    }
    return labels;
}

// A shown table whose last rows a resize added, with texts, formats, labels, sizes, a scroll
// position, a hidden row and an editor open on the selected cell with text typed into it.
void prepare(GTable& table, EventLog& log) {
    table.resize(ROWS, COLUMNS);
    table.set(0, 0, "first");
    table.set(ROW, EDITED_COLUMN, "before");
    table.set(ROW, FORMATTED_COLUMN, "formatted");
    table.set(ROWS - 1, COLUMNS - 1, "last");
    table.setRowBackground(STYLED_ROW, RED);
    table.setCellBackground(ROW, FORMATTED_COLUMN, BLUE);
    table.setColumnHeaderStyle(GTable::HEADER_LETTERS);
    table.setRowHeight(ROW, 40);
    table.setColumnWidth(FORMATTED_COLUMN, 90);
    table.setEditable(true);
    table.setTableListener(log.listener());
    table.setEventListener("tableeditcancel", log.listener());
    onGui([&] {
        QTableWidget* qt = qtTableOf(table);
        qt->item(ROW, FORMATTED_COLUMN)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        qt->setVerticalHeaderItem(ROW, new QTableWidgetItem("half"));
        qt->hideRow(ROW + 1);
        // An editable table edits its current cell.
        qt->setCurrentIndex(qt->model()->index(ROW, EDITED_COLUMN));
        QWidget* editor = qtTableOf(table)->getEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "typed");
        EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), "typed");
        qt->verticalScrollBar()->setValue(TOP_ROW);
    });
    log.events.clear();
}

} // namespace

TEST(GTableColumnsTest, AColumnChangeKeepsWhatRemains) {
    struct Case {
        const char* name;
        int rows;
        int columns;
    };
    for (const Case& c : {Case{"more columns", ROWS, 9}, Case{"fewer columns", ROWS, 4},
                          Case{"one column", ROWS, 1}, Case{"more rows and columns", 1500, 8},
                          Case{"fewer rows and columns", 700, 3},
                          Case{"fewer rows than the selected row", 400, 8}}) {
        SCOPED_TRACE(c.name);
        EventLog log;
        ShownInteractor<GTable> table(ADDED_ROWS_FROM, COLUMNS);
        onGui([&] { table.widget()->resize(400, 300); });
        prepare(*table, log);

        table->resize(c.rows, c.columns);
        EXPECT_TRUE(log.events.empty());
        EXPECT_EQ(table->numRows(), c.rows);
        EXPECT_EQ(table->numCols(), c.columns);
        const auto kept = [&c](int row, int column) { return row < c.rows && column < c.columns; };

        // Cells and their items.
        EXPECT_EQ(table->get(0, 0), "first");
        if (kept(ROWS - 1, COLUMNS - 1)) {
            EXPECT_EQ(table->get(ROWS - 1, COLUMNS - 1), "last");
        }
        if (kept(ROW, FORMATTED_COLUMN)) {
            EXPECT_EQ(table->get(ROW, FORMATTED_COLUMN), "formatted");
            EXPECT_EQ(backgroundOf(*table, ROW, FORMATTED_COLUMN), BLUE);
            onGui([&] {
                EXPECT_EQ(qtTableOf(*table)->item(ROW, FORMATTED_COLUMN)->flags(),
                          Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            });
            EXPECT_EQ(table->getColumnWidth(FORMATTED_COLUMN), 90);
        }

        // Which cells a resize added, and the style they show.
        EXPECT_FALSE(isAddedCell(*table, STYLED_ROW, 0));
        EXPECT_EQ(isAddedCell(*table, STYLED_ROW, c.columns - 1), c.columns > COLUMNS);
        if (c.columns > COLUMNS) {
            EXPECT_EQ(backgroundOf(*table, STYLED_ROW, c.columns - 1), RED);
        }
        if (kept(ADDED_ROWS_FROM, 0)) {
            EXPECT_TRUE(isAddedCell(*table, ADDED_ROWS_FROM, 0));
            EXPECT_FALSE(isAddedCell(*table, ADDED_ROWS_FROM - 1, 0));
        }

        // Headers, sizes and what is in sight.
        EXPECT_EQ(columnLabels(*table), lettersUpTo(c.columns));
        onGui([&] {
            QTableWidget* qt = qtTableOf(*table);
            if (c.rows > ROW) {
                EXPECT_EQ(qt->model()->headerData(ROW, Qt::Vertical).toString(), "half");
                EXPECT_EQ(qt->rowHeight(ROW), 40);
                EXPECT_EQ(qt->rowHeight(ROW - 1), qt->verticalHeader()->defaultSectionSize());
                EXPECT_TRUE(qt->isRowHidden(ROW + 1));
                EXPECT_EQ(qt->rowAt(0), TOP_ROW);
            }
        });

        // The selected and current cell, with its editor and what was typed into it.
        const bool editedKept = kept(ROW, EDITED_COLUMN);
        EXPECT_EQ(table->getSelectedCell(),
                  editedKept ? GridLocation(ROW, EDITED_COLUMN) : GridLocation(-1, -1));
        QLineEdit* editor = nullptr;
        onGui([&] {
            const QModelIndex current = qtTableOf(*table)->currentIndex();
            EXPECT_EQ(current.isValid(), editedKept);
            if (editedKept) {
                EXPECT_EQ(current.row(), ROW);
                EXPECT_EQ(current.column(), EDITED_COLUMN);
            }
            editor = qobject_cast<QLineEdit*>(qtTableOf(*table)->getEditor());
        });
        ASSERT_EQ(editor != nullptr, editedKept);
        if (editedKept) {
            onGui([&] {
                EXPECT_EQ(editor->text(), "typed");
                QTest::keyClick(editor, Qt::Key_Return);
            });
            EXPECT_EQ(table->get(ROW, EDITED_COLUMN), "typed");
        }
    }
}
