/*
 * Checks how styles set on a table, a row, a column or a cell become what each cell shows. A
 * setter paints the cells that exist at once, so the latest call wins there, while table, row and
 * column styles are also remembered and merged for cells that a later resize adds. Most tests
 * therefore set styles, compare looks, then resize and compare again. The helpers read the Qt
 * widget on the GUI thread and return plain values that can be compared on the test's own thread.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QTableWidget>
#include <memory>
#include <string>

#include "graphics/gfont.h"
#include "graphics/gtable.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

const int RED = 0xFF0000;
const int GREEN = 0x00FF00;
const int BLUE = 0x0000FF;
// Qt keeps both axes in one value, so each expected alignment includes the vertical centring that
// goes with the horizontal choice.
const int CENTERED = int(Qt::AlignHCenter | Qt::AlignVCenter);
const int RIGHT = int(Qt::AlignRight | Qt::AlignVCenter);
const int LEFT = int(Qt::AlignLeft | Qt::AlignVCenter);

// A cell's look as the Qt widget shows it (its item's formats, or the style of a cell that a
// resize added); -1 and "" where nothing formats the cell.
struct CellLook {
    // rgbOf yields 0 to 0xFFFFFF, so -1 cannot be mistaken for a colour, not even for black, which
    // is 0.
    int background = -1;
    int foreground = -1;
    std::string font;
    int alignment = -1;
};

int rgbOf(const QVariant& brush) {
    // Qt's rgb value has the alpha in its top byte: opaque red is 0xFFFF0000, and the mask leaves
    // 0xFF0000, which equals RED.
    return static_cast<int>(qvariant_cast<QBrush>(brush).color().rgb() & 0xFFFFFF);
}

CellLook lookOf(const GTable& table, int row, int column) {
    CellLook look;
    onGui([&] {
        // The cast gives access to cellFormat, which also answers for cells that have no item;
        // QTableWidget::item would return null for those.
        auto* widget = static_cast<_Internal_QTableWidget*>(table.getWidget());
        const auto format = [&](int role) { return widget->cellFormat(row, column, role); };
        // An invalid variant means that nothing formats the cell in this role. The field then
        // keeps its initial value instead of a converted default such as black.
        if (format(Qt::BackgroundRole).isValid()) {
            look.background = rgbOf(format(Qt::BackgroundRole));
        }
        if (format(Qt::ForegroundRole).isValid()) {
            look.foreground = rgbOf(format(Qt::ForegroundRole));
        }
        if (format(Qt::FontRole).isValid()) {
            look.font = GFont::toFontString(qvariant_cast<QFont>(format(Qt::FontRole)));
        }
        if (format(Qt::TextAlignmentRole).isValid()) {
            look.alignment = format(Qt::TextAlignmentRole).toInt();
        }
    });
    return look;
}

int background(const GTable& table, int row, int column) {
    return lookOf(table, row, column).background;
}

// What a cell of a new table looks like once formatted by default: the table's palette and
// font, left aligned.
CellLook defaultLook(const GTable& table) {
    CellLook look;
    onGui([&] {
        QWidget* widget = table.getWidget();
        // Taken from the live widget and not from constants, so the expected values follow the
        // platform's theme and font.
        look.background = static_cast<int>(widget->palette().base().color().rgb() & 0xFFFFFF);
        look.foreground = static_cast<int>(widget->palette().text().color().rgb() & 0xFFFFFF);
        look.font = GFont::toFontString(widget->font());
    });
    look.alignment = LEFT;
    return look;
}

// One check for each field, so a failure names the property that differs.
void expectLook(const CellLook& actual, const CellLook& expected) {
    EXPECT_EQ(actual.background, expected.background);
    EXPECT_EQ(actual.foreground, expected.foreground);
    EXPECT_EQ(actual.font, expected.font);
    EXPECT_EQ(actual.alignment, expected.alignment);
}

} // namespace

TEST(GTableStyleTest, StyleRecordsMergeOnlyWhatIsSet) {
    // A default constructed style is not an empty one: its background is 0, which is black and
    // counts as set. A record meant for merging has to start from unset().
    GTable::TableStyle plain;
    EXPECT_EQ(plain.background, 0);
    EXPECT_EQ(plain.alignment, HALIGN_LEFT);
    GTable::TableStyle style = GTable::TableStyle::unset();
    EXPECT_FALSE(style.isSet());
    GTable::TableStyle row = GTable::TableStyle::unset();
    row.background = RED;
    row.font = "Serif-12";
    style.mergeWith(row);
    GTable::TableStyle column = GTable::TableStyle::unset();
    column.background = BLUE;
    column.alignment = HALIGN_RIGHT;
    // The later merge wins where both records set a field, so blue replaces the row's red. The
    // font comes through from the row because the column leaves it unset, and the foreground stays
    // -1 because neither sets it.
    style.mergeWith(column);
    EXPECT_EQ(style.background, BLUE);
    EXPECT_EQ(style.foreground, -1);
    EXPECT_EQ(style.font, "Serif-12");
    EXPECT_EQ(style.alignment, HALIGN_RIGHT);
    // isSet asks for all four fields. Three are filled here, so it is false, and the foreground of
    // 0 below completes the record.
    EXPECT_FALSE(style.isSet());
    style.foreground = 0;
    EXPECT_TRUE(style.isSet());
}

TEST(GTableStyleTest, EachLevelPaintsAllFourProperties) {
    GTable table(3, 3);
    table.setBackground(GREEN);
    table.setForeground("blue");
    table.setFont("Serif-11");
    table.setHorizontalAlignment(HALIGN_CENTER);
    // The colour setters take a number, a colour name or a hex string, and the three forms are
    // mixed through this test; here the name "blue" has to come back as BLUE.
    CellLook whole{GREEN, BLUE, "Serif-11", CENTERED};
    expectLook(lookOf(table, 2, 2), whole);

    table.setRowBackground(0, "#112233");
    table.setRowForeground(0, 0x445566);
    table.setRowFont(0, "Monospace-bold-9");
    table.setRowAlignment(0, HALIGN_RIGHT);
    CellLook row{0x112233, 0x445566, "Monospace-bold-9", RIGHT};
    expectLook(lookOf(table, 0, 1), row);
    // A row that was not touched must still show the table's own style.
    expectLook(lookOf(table, 1, 1), whole);

    table.setColumnBackground(2, RED);
    table.setColumnForeground(2, "white");
    table.setColumnFont(2, "Serif-italic-14");
    table.setColumnAlignment(2, HALIGN_STRETCH);
    CellLook column{RED, 0xFFFFFF, "Serif-italic-14", int(Qt::AlignJustify | Qt::AlignVCenter)};
    // Cell 0,2 lies in both the styled row and the styled column and shows the column's look,
    // because the column was painted last.
    expectLook(lookOf(table, 0, 2), column);
    expectLook(lookOf(table, 1, 2), column);
    expectLook(lookOf(table, 0, 0), row);

    table.setCellBackground(1, 0, 0x010203);
    table.setCellForeground(1, 0, "#0A0B0C");
    table.setCellFont(1, 0, "Serif-20");
    table.setCellAlignment(1, 0, HALIGN_LEFT);
    expectLook(lookOf(table, 1, 0), {0x010203, 0x0A0B0C, "Serif-20", LEFT});
    expectLook(lookOf(table, 1, 1), whole);
    // Formatting a cell must not count as writing text to it.
    EXPECT_EQ(table.get(1, 0), "");
}

TEST(GTableStyleTest, TheLastSetterPaintsAndTheColumnWinsForNewCells) {
    for (bool rowFirst : {true, false}) {
        SCOPED_TRACE(rowFirst ? "row first" : "column first");
        GTable table(3, 3);
        if (rowFirst) {
            table.setRowBackground(1, RED);
            table.setColumnBackground(2, BLUE);
        } else {
            table.setColumnBackground(2, BLUE);
            table.setRowBackground(1, RED);
        }
        // Where the row and the column cross in an existing cell, the order of the calls decides:
        // the column's blue if it came second, otherwise the row's red.
        EXPECT_EQ(background(table, 1, 2), rowFirst ? BLUE : RED);

        // The added cells 1,3 and 1,4 lie in the styled row but in unstyled columns, so they are
        // red. The next resize tests the reverse, a new row that crosses the blue column.
        table.resize(3, 5);
        EXPECT_EQ(background(table, 1, 3), RED);
        EXPECT_EQ(background(table, 1, 4), RED);
        table.resize(5, 5);
        EXPECT_EQ(background(table, 4, 2), BLUE);
        // Row 1 and column 2 cross only in old cells; new cells elsewhere take the default.
        EXPECT_EQ(background(table, 4, 4), defaultLook(table).background);
    }
}

TEST(GTableStyleTest, ATableWideSetterOverridesRowsAndColumnsForItsFieldOnly) {
    GTable table(2, 2);
    table.setRowBackground(0, RED);
    table.setRowFont(0, "Serif-13");
    table.setColumnBackground(1, BLUE);
    table.setColumnForeground(1, RED);
    // This has to come after the row and column setters, since it must override what they have
    // already painted.
    table.setBackground(GREEN);
    for (int row = 0; row < 2; row++) {
        for (int column = 0; column < 2; column++) {
            EXPECT_EQ(background(table, row, column), GREEN);
        }
    }
    // New cells show what is still remembered. At 0,2 the row's red has given way to green but its
    // font survives; at 2,1 the column's blue is gone but its red text colour stays.
    table.resize(3, 3);
    expectLook(lookOf(table, 0, 2), {GREEN, defaultLook(table).foreground, "Serif-13", LEFT});
    expectLook(lookOf(table, 2, 1), {GREEN, RED, defaultLook(table).font, LEFT});
}

TEST(GTableStyleTest, FormattingAnUnwrittenCellKeepsItsTextEmpty) {
    GTable table(1, 1);
    table.setCellBackground(0, 0, "red");
    EXPECT_EQ(background(table, 0, 0), RED);
    EXPECT_EQ(table.get(0, 0), "");
}

TEST(GTableStyleTest, ClearingFormatsGivesTheDefaultLook) {
    GTable table(2, 2);
    table.setRowBackground(0, RED);
    table.setRowAlignment(0, HALIGN_RIGHT);
    // Resets this one cell to the default look and leaves the remembered row style alone, so its
    // neighbour stays red and the cell added at 0,2 still comes out red and right aligned.
    table.clearCellFormatting(0, 0);
    expectLook(lookOf(table, 0, 0), defaultLook(table));
    EXPECT_EQ(background(table, 0, 1), RED);
    table.resize(2, 3);
    EXPECT_EQ(background(table, 0, 2), RED);
    EXPECT_EQ(lookOf(table, 0, 2).alignment, RIGHT);

    table.set(1, 1, "kept");
    // Unlike the call for a single cell, this forgets the row style as well: the cell added at 0,3
    // below takes the default look, while the text in 1,1 survives.
    table.clearFormatting();
    for (int column = 0; column < 3; column++) {
        expectLook(lookOf(table, 0, column), defaultLook(table));
    }
    table.resize(3, 4);
    expectLook(lookOf(table, 0, 3), defaultLook(table));
    EXPECT_EQ(table.get(1, 1), "kept");
}

TEST(GTableStyleTest, ClearRemovesCellFormatsButKeepsTheStyles) {
    GTable table(2, 2);
    table.setRowBackground(1, RED);
    table.set(1, 1, "gone");
    table.clear();
    // After clear the cell has no format at all, hence -1; clearing the formatting would have
    // given it the default look.
    EXPECT_EQ(background(table, 1, 1), -1);
    EXPECT_EQ(table.get(1, 1), "");
    // The row style outlives clear, so the added cell 1,2 is red although the old cells of the
    // same row no longer are.
    table.resize(2, 3);
    EXPECT_EQ(background(table, 1, 2), RED);
}

TEST(GTableStyleTest, TheEmptyColorPaintsWhiteAndRemembersNothing) {
    GTable table(2, 2);
    table.setColumnBackground(0, BLUE);
    table.setColumnBackground(0, "");
    EXPECT_EQ(background(table, 1, 0), 0xFFFFFF);
    table.resize(3, 2);
    // The earlier blue is forgotten too, or the cell in the added row would show it.
    EXPECT_EQ(background(table, 2, 0), defaultLook(table).background);
}

TEST(GTableStyleTest, TheTableFontIsAlsoTheWidgetsFont) {
    GTable table(1, 1);
    // The shared default is taken before the font changes, whichever table test runs first.
    table.clearCellFormatting(0, 0);
    table.setFont(QFont("Serif", 15));
    EXPECT_EQ(table.getFont(), "Serif-15");
    EXPECT_EQ(lookOf(table, 0, 0).font, "Serif-15");
    // The colour setters leave the widget's palette alone.
    const int paletteForeground = table.getForegroundInt();
    table.setColor(RED);
    EXPECT_EQ(lookOf(table, 0, 0).foreground, RED);
    // getForegroundInt reports the widget's palette, so it does not tell what colour the cells are
    // painted in.
    EXPECT_EQ(table.getForegroundInt(), paletteForeground);
}

namespace {

int itemCount(const GTable& table) {
    int items = 0;
    // The whole walk runs inside one onGui call. At 10000 by 100 it visits a million cells, and a
    // separate call for each would be far slower.
    onGui([&] {
        auto* widget = static_cast<QTableWidget*>(table.getWidget());
        for (int row = 0; row < widget->rowCount(); row++) {
            for (int column = 0; column < widget->columnCount(); column++) {
                items += widget->item(row, column) ? 1 : 0;
            }
        }
    });
    return items;
}

} // namespace

// A spreadsheet's size costs what its cells hold, not one Qt item per cell: the cells a resize
// adds have no item and show their merged style all the same.
TEST(GTableStyleTest, AddedCellsShowTheirStyleWithoutItems) {
    GTable table(2, 2);
    table.setRowBackground(1, RED);
    table.setColumnFont(1, "Serif-13");
    // Row 1 gives items to 1,0 and 1,1, and column 1 adds only 0,1, as 1,1 already has one. The
    // later counts build on this number, so the test stops if it is wrong.
    ASSERT_EQ(itemCount(table), 3);
    table.resize(10000, 100);
    EXPECT_EQ(itemCount(table), 3);
    const CellLook plain = defaultLook(table);
    // The next three cells have no item and are styled by the row alone, by the column alone and
    // by neither.
    expectLook(lookOf(table, 1, 99), {RED, plain.foreground, plain.font, LEFT});
    expectLook(lookOf(table, 9999, 1), {plain.background, plain.foreground, "Serif-13", LEFT});
    expectLook(lookOf(table, 9999, 99), plain);

    table.set(1, 50, "text");
    table.setCellForeground(1, 51, BLUE);
    // Writing text and setting a format each create an item for their cell, so 3 becomes 5. The
    // new items have to take over the merged row style, or these two cells would lose their red.
    EXPECT_EQ(itemCount(table), 5);
    expectLook(lookOf(table, 1, 50), {RED, plain.foreground, plain.font, LEFT});
    expectLook(lookOf(table, 1, 51), {RED, BLUE, plain.font, LEFT});

    table.clear();
    // Cell 1,99 never had an item and 1,0 had one; clear must leave both without a format.
    EXPECT_EQ(background(table, 1, 99), -1);
    EXPECT_EQ(background(table, 1, 0), -1);
}

TEST(GTableStyleTest, TheWidgetPaintsAddedCellsInTheirStyle) {
    ShownInteractor<GTable> table(1, 1);
    table->setRowBackground(0, RED);
    table->resize(3, 3);
    const int plain = defaultLook(*table).background;
    onGui([&] {
        auto* widget = static_cast<QTableWidget*>(table.widget());
        // The grabbed image covers only the viewport, so the widget must be large enough for the
        // centre of cell 2,2 to lie inside it.
        widget->resize(300, 200);
        const QImage shown = widget->viewport()->grab().toImage();
        const auto centre = [widget](int row, int column) {
            // visualRect gives viewport coordinates, which are those of the grabbed image. The
            // centre keeps clear of the grid lines, and the cells hold no text that could cover
            // it.
            return widget->visualRect(widget->model()->index(row, column)).center();
        };
        EXPECT_EQ(static_cast<int>(shown.pixel(centre(0, 2)) & 0xFFFFFF), RED);
        EXPECT_EQ(static_cast<int>(shown.pixel(centre(2, 2)) & 0xFFFFFF), plain);
    });
}

// The widget outlives its table, and Qt itself may move cells: added cells keep their look.
TEST(GTableStyleTest, AddedCellsKeepTheirLookWhenQtMovesThemOrTheTableGoes) {
    auto table = std::make_unique<GTable>(2, 2);
    table->setRowBackground(1, RED);
    table->resize(2, 3);
    const int plain = defaultLook(*table).background;
    // Goes straight to Qt, past the table's own resize. The red cell 1,2 moves to 2,2, the plain
    // cell 0,2 moves to 1,2, and the row that Qt inserts has no format.
    onGui([&] { static_cast<QTableWidget*>(table->getWidget())->insertRow(0); });
    EXPECT_EQ(background(*table, 2, 2), RED);
    EXPECT_EQ(background(*table, 1, 2), plain);
    EXPECT_EQ(background(*table, 0, 2), -1);

    // Row styles stay with their index, not with the cells Qt moved.
    table->resize(3, 4);
    QWidget* widget = table->getWidget();
    // The widget pointer is fetched first, because the widget stays alive and has to be deleted by
    // hand. From here on looks are read through the widget, as lookOf needs a table.
    table.reset();
    onGui([widget, plain] {
        auto* left = static_cast<_Internal_QTableWidget*>(widget);
        const auto background = [left](int row, int column) {
            return rgbOf(left->cellFormat(row, column, Qt::BackgroundRole));
        };
        // Column 3 was added after Qt's insertion, so 1,3 takes the style of row index 1. Cell 2,2
        // is the red one that Qt moved, which is why row 2 shows two backgrounds.
        EXPECT_EQ(background(1, 3), RED);
        EXPECT_EQ(background(2, 3), plain);
        EXPECT_EQ(background(2, 2), RED);
        delete widget;
    });
}
