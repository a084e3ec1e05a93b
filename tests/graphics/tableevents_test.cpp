/*
 * Drives a table through real mouse and key events and through program calls, then compares the
 * events that reached the listeners, their order and their cell, with an expected sequence. The
 * log keeps whole events and bare names in two separate lists, so a test clears the one it is
 * going to compare once its setup is done. Tests that edit click their cell before they make the
 * table editable, because in an editable table a move of the current cell opens an editor by
 * itself.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "graphics/gclipboard.h"
#include "graphics/gtable.h"
#include "graphics/guitesting.h"
#include "graphics/tabletesting.h"

namespace {

using Names = std::vector<std::string>;

// The parts of an event that the tests compare, held as plain values so that a whole sequence can
// be written as a braced list and checked with one EXPECT_EQ.
struct Fired {
    std::string name;
    int type;
    int row;
    int column;
};

bool operator==(const Fired& a, const Fired& b) {
    return a.name == b.name && a.type == b.type && a.row == b.row && a.column == b.column;
}

// gtest finds this operator through the namespace of Fired and uses it to print both sequences
// when they differ; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Fired& fired) {
    return out << fired.name << "(" << fired.type << ") at " << fired.row << "," << fired.column;
}

// Reads log.events only, so clearing log.names has no effect on the result.
std::vector<Fired> firedOf(const EventLog& log) {
    std::vector<Fired> fired;
    for (const GEvent& event : log.events) {
        fired.push_back({event.getName(), event.getEventType(), event.getRow(), event.getColumn()});
    }
    return fired;
}

} // namespace

TEST_F(ShownTable, ProgramChangesFireTableupdateOncePerChange) {
    table->setActionCommand("sheet");
    table->set(1, 2, "x");
    // An assertion rather than an expectation, since the lines below index the first event and an
    // empty log would be read out of bounds.
    ASSERT_EQ(log.events.size(), 1U);
    const GEvent& event = log.events[0];
    EXPECT_EQ(event.getEventClass(), TABLE_EVENT);
    EXPECT_EQ(firedOf(log)[0], (Fired{"tableupdate", TABLE_UPDATED, 1, 2}));
    EXPECT_EQ(event.getActionCommand(), "sheet");
    EXPECT_EQ(event.getSource(), table.get());
    EXPECT_TRUE(log.allOnGuiThread);

    // Of these three calls only one is a change: the cell already holds this text, and the second
    // colour equals the first. The log therefore grows from one name to two.
    table->set(1, 2, "x");
    table->setCellBackground(1, 2, 0xFF0000);
    table->setCellBackground(1, 2, 0xFF0000);
    EXPECT_EQ(log.names, (Names{"tableupdate", "tableupdate"}));

    table->removeTableListener();
    table->set(0, 0, "quiet");
    EXPECT_EQ(log.names.size(), 2U);
}

TEST_F(ShownTable, SelectingFiresTableselectAndClearingFiresNothing) {
    table->select(2, 3);
    table->clearSelection();
    // The whole log is compared, so an event from clearSelection would appear here as an
    // unexpected second entry.
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableselect", TABLE_SELECTED, 2, 3}}));
}

TEST_F(ShownTable, MouseAndArrowKeysSelectCells) {
    clickCell(1, 2);
    EXPECT_EQ(table->getSelectedCell(), GridLocation(1, 2));
    // The arrows start from the clicked cell: Down goes from 1,2 to 2,2 and Right from there to
    // 2,3, each step firing its own tableselect.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(table->getSelectedCell(), GridLocation(2, 3));
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableselect", TABLE_SELECTED, 1, 2},
                                                {"tableselect", TABLE_SELECTED, 2, 2},
                                                {"tableselect", TABLE_SELECTED, 2, 3}}));
}

TEST_F(ShownTable, DoubleClickEditsAndReturnCommits) {
    clickCell(0, 1);
    table->setEditable(true);
    // Drops the tableselect of the click above, so that the log starts with the double click.
    log.events.clear();
    doubleClickCell(0, 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableeditbegin", TABLE_EDIT_BEGIN, 0, 1}}));

    type("new");
    press(Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(table->get(0, 1), "new");
    // The log was not cleared after the edit began, so this is the whole life of one edit. A
    // committed edit also ends with tableeditcancel, after its tableupdate; that event alone does
    // not mean that the text was discarded.
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableeditbegin", TABLE_EDIT_BEGIN, 0, 1},
                                                {"tableupdate", TABLE_UPDATED, 0, 1},
                                                {"tableeditcancel", TABLE_EDIT_CANCEL, 0, 1}}));
}

TEST_F(ShownTable, TypingReplacesAndEscapeCancels) {
    table->set(2, 0, "old");
    clickCell(2, 0);
    table->setEditable(true);
    log.events.clear();

    // No editor is open yet, so this key goes to the table, which opens an editor and makes the
    // key its first character. The two letters typed next go to that editor, giving "qrs" with
    // nothing left of "old".
    press(Qt::Key_Q);
    ASSERT_NE(editor(), nullptr);
    type("rs");
    EXPECT_EQ(static_cast<QLineEdit*>(editor())->text().toStdString(), "qrs");
    press(Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(table->get(2, 0), "old");
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tablereplacebegin", TABLE_REPLACE_BEGIN, 2, 0},
                                                {"tableeditcancel", TABLE_EDIT_CANCEL, 2, 0}}));
}

TEST_F(ShownTable, F2AndAChangeOfCurrentCellBeginPlainEdits) {
    clickCell(0, 0);
    table->setEditable(true);
    log.names.clear();
    press(Qt::Key_F2);
    EXPECT_EQ(log.names, (Names{"tableeditbegin"}));
    // Closes the editor so that the click below starts with none open.
    press(Qt::Key_Escape);

    // A click elsewhere moves the current cell, which opens an editor there with no key behind.
    log.events.clear();
    clickCell(1, 1);
    ASSERT_NE(editor(), nullptr);
    const std::vector<Fired> fired = firedOf(log);
    // Only the presence of the event is checked, because the click selects a cell too and the log
    // may hold other events around this one.
    EXPECT_NE(
        std::find(fired.begin(), fired.end(), Fired{"tableeditbegin", TABLE_EDIT_BEGIN, 1, 1}),
        fired.end());
}

TEST_F(ShownTable, TheTableListenerMissesOnlyTableeditcancel) {
    Names heard;
    // Replaces the fixture's listener. The fixture listens for tableeditcancel separately, and
    // with that listener removed as well, the Escape below ends the edit without adding a third
    // name.
    table->setTableListener([&heard](GEvent event) { heard.push_back(event.getName()); });
    table->removeEventListener("tableeditcancel");
    clickCell(0, 0);
    table->setEditable(true);
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
    EXPECT_EQ(heard, (Names{"tableselect", "tableeditbegin"}));
}

TEST_F(ShownTable, DeleteClearsTheSelectedCellWithOrWithoutShift) {
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        table->set(1, 1, "doomed");
        clickCell(1, 1);
        // A known clipboard text tells clearing from cutting: Shift+Delete is a customary shortcut
        // for cut, and a cut would overwrite it.
        GClipboard::set("untouched");
        log.events.clear();
        press(Qt::Key_Delete, modifiers);
        EXPECT_EQ(table->get(1, 1), "");
        EXPECT_EQ(GClipboard::get(), "untouched");
        EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableupdate", TABLE_UPDATED, 1, 1}}));
    }
}

TEST_F(ShownTable, CutCopyAndPasteGoThroughTheSystemClipboard) {
    table->set(0, 2, "x");
    clickCell(0, 2);
    log.events.clear();
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(GClipboard::get(), "x");
    EXPECT_EQ(table->get(0, 2), "");
    // The cell is emptied before the cut is reported, so a tablecut listener that reads the cell
    // finds it empty already.
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableupdate", TABLE_UPDATED, 0, 2},
                                                {"tablecut", TABLE_CUT, 0, 2}}));

    // A text that did not come from the table shows that paste reads the clipboard and not a
    // remembered copy of the "x" cut above.
    GClipboard::set("y");
    log.events.clear();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(table->get(0, 2), "y");
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableupdate", TABLE_UPDATED, 0, 2},
                                                {"tablepaste", TABLE_PASTE, 0, 2}}));

    // The selected cell is copied even where the current cell is another one.
    table->set(2, 3, "z");
    table->select(2, 3);
    log.events.clear();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(GClipboard::get(), "z");
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tablecopy", TABLE_COPY, 2, 3}}));
}

TEST_F(ShownTable, ClipboardKeysWithNothingSelectedFireNothing) {
    // Nothing has been clicked or selected, so this filled first cell would give away a key that
    // fell back to a default cell.
    table->set(0, 0, "x");
    log.events.clear();
    for (Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V}) {
        press(key, Qt::ControlModifier);
    }
    press(Qt::Key_Delete);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(table->get(0, 0), "x");
}

TEST_F(ShownTable, EditorValueGoesToWhicheverEditorIsOpen) {
    // With no editor open the value is dropped: it is not written to the cell that the arguments
    // name.
    table->setEditorValue(0, 0, "nowhere");
    EXPECT_EQ(table->get(0, 0), "");

    clickCell(1, 1);
    table->setEditable(true);
    press(Qt::Key_F2);
    // The row and column do not choose the target. The value lands in the editor open at 1,1 even
    // though 0,0 is passed, and Return then commits it there.
    table->setEditorValue(0, 0, "z");
    EXPECT_EQ(static_cast<QLineEdit*>(editor())->text().toStdString(), "z");
    press(Qt::Key_Return);
    EXPECT_EQ(table->get(1, 1), "z");
}

// Focus taken from an open editor commits it, as leaving any cell editor does.
TEST_F(ShownTable, RequestFocusKeepsWhatWasTyped) {
    clickCell(1, 1);
    table->setEditable(true);
    press(Qt::Key_F2);
    type("typed");
    table->requestFocus();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(table->get(1, 1), "typed");
    // With no editor left to close, a second request must neither open one nor move the selection.
    table->requestFocus();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(table->getSelectedCell(), GridLocation(1, 1));
}

// The cells a resize adds show their style without being painted one by one, so no
// "tableupdate" fires for them; they edit like any other cell.
TEST_F(ShownTable, AResizeFiresNothingAndItsCellsEditAsOthersDo) {
    table->setRowBackground(0, 0xFF0000);
    log.events.clear();
    table->resize(4, 6);
    EXPECT_TRUE(log.events.empty());

    // The last cell of the new 4 by 6 grid lies outside the original 3 by 4 one, so it exists only
    // through the resize.
    clickCell(3, 5);
    table->setEditable(true);
    log.events.clear();
    press(Qt::Key_F2);
    type("new");
    press(Qt::Key_Return);
    EXPECT_EQ(table->get(3, 5), "new");
    EXPECT_EQ(firedOf(log), (std::vector<Fired>{{"tableeditbegin", TABLE_EDIT_BEGIN, 3, 5},
                                                {"tableupdate", TABLE_UPDATED, 3, 5},
                                                {"tableeditcancel", TABLE_EDIT_CANCEL, 3, 5}}));
}

TEST(GTableEventsTest, AHiddenTableFiresNothing) {
    GTable table(2, 2);
    int events = 0;
    // The table is never shown, so neither the change nor the selection below reaches this
    // listener.
    table.setTableListener([&events] { events++; });
    table.set(0, 0, "x");
    table.select(1, 1);
    EXPECT_EQ(events, 0);
}
