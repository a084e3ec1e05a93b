/*
 * Exercises a drop-down chooser together with its Qt combo box: which texts become items, which
 * item is selected, which calls raise errors, and when a change event reaches a listener. Tests
 * about events add an EventLog, which collects events in order of arrival, so a test can state the
 * whole history instead of probing single events. Event delivery needs a chooser that is shown,
 * which is why one test wraps it in ShownInteractor and the last one checks that a hidden chooser
 * stays silent.
 */
#include "graphics/gchooser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

using Names = std::vector<std::string>;

// Reads back one index at a time, so comparing the result with a full vector checks count, order
// and text together.
std::vector<std::string> itemsOf(const GChooser& chooser) {
    std::vector<std::string> items;
    for (int i = 0; i < chooser.size(); i++) {
        items.push_back(chooser.getItem(i));
    }
    return items;
}

// Gives one entry per event, so a missing or extra event changes the list and fails the
// comparison.
std::vector<std::string> commandsOf(const EventLog& log) {
    std::vector<std::string> commands;
    for (const GEvent& event : log.events) {
        commands.push_back(event.getActionCommand());
    }
    return commands;
}

} // namespace

TEST(GChooserTest, EmptyItemsAreSkippedAndTheFirstIsSelected) {
    GChooser chooser({"a", "", "b"});
    EXPECT_EQ(chooser.getType(), "GChooser");
    EXPECT_EQ(chooser.getWidget()->objectName().toStdString(),
              "_Internal_QComboBox_" + std::to_string(chooser.getID()));
    EXPECT_FALSE(chooser.isVisible());
    // The empty middle text is dropped, which moves "b" to index 1 and leaves two items.
    EXPECT_EQ(itemsOf(chooser), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(chooser.getItemCount(), 2);
    EXPECT_FALSE(chooser.isEmpty());
    EXPECT_EQ(chooser.getSelectedIndex(), 0);
    EXPECT_EQ(chooser.getSelectedItem(), "a");
    // Until a command is set, the selected item's text serves as the action command.
    EXPECT_EQ(chooser.getActionCommand(), "a");
    chooser.setActionCommand("pick");
    EXPECT_EQ(chooser.getActionCommand(), "pick");
    chooser.setActionListener([] {});
    EXPECT_TRUE(chooser.isAcceptingEvent("change"));

    GChooser fromVector(Vector<std::string>{"x", "y", ""});
    EXPECT_EQ(itemsOf(fromVector), (std::vector<std::string>{"x", "y"}));
    // Adding several items skips empty texts silently, while addItem with an empty text raises an
    // error. Duplicates are kept, so "z" appears twice.
    fromVector.addItems(Vector<std::string>{"", "z"});
    fromVector.addItem("z");
    EXPECT_EQ(itemsOf(fromVector), (std::vector<std::string>{"x", "y", "z", "z"}));

    GChooser empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getSelectedIndex(), -1);
    EXPECT_EQ(empty.getSelectedItem(), "");
}

TEST(GChooserTest, IndexAndItemChecks) {
    GChooser chooser({"a", "b"});
    GChooser empty;
    // Messages are compared exactly, including the two spaces after the method name. The upper
    // bound shown is size minus one: two items give "0 and 1", and an empty chooser gives "0 and
    // -1".
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { chooser.addItem(""); }, "GChooser::addItem:  item must not be empty"},
        {[&] { chooser.getItem(2); },
         "GChooser::getItem:  index must be between 0 and 1 inclusive but was 2"},
        {[&] { chooser.setItem(-1, "x"); },
         "GChooser::setItem:  index must be between 0 and 1 inclusive but was -1"},
        {[&] { chooser.setSelectedIndex(-1); },
         "GChooser::setSelectedIndex:  index must be between 0 and 1 inclusive but was -1"},
        {[&] { empty.getItem(0); },
         "GChooser::getItem:  index must be between 0 and -1 inclusive but was 0"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    // Rejected calls must leave items and selection untouched.
    EXPECT_EQ(itemsOf(chooser), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(chooser.getSelectedIndex(), 0);

    // Unlike addItem, setItem accepts an empty text, so a chooser can hold an empty item after
    // all.
    chooser.setItem(0, "");
    EXPECT_EQ(itemsOf(chooser), (std::vector<std::string>{"", "b"}));
}

TEST(GChooserTest, SelectingByTextTakesTheFirstMatchAndIgnoresUnknownTexts) {
    GChooser chooser({"one", "two", "Two", "two"});
    chooser.setSelectedItem("three");
    EXPECT_EQ(chooser.getSelectedIndex(), 0);
    // "two" sits at indices 1 and 3, and the lower one wins. Case matters, since "Two" then
    // selects index 2.
    chooser.setSelectedItem("two");
    EXPECT_EQ(chooser.getSelectedIndex(), 1);
    chooser.setSelectedItem("Two");
    EXPECT_EQ(chooser.getSelectedIndex(), 2);

    chooser.setEditable(true);
    EXPECT_TRUE(chooser.isEditable());
    onGui([&] { static_cast<QComboBox*>(chooser.getWidget())->setEditText("typed"); });
    // The typed text matches no item, so this result comes from the edit field and not from the
    // item list.
    EXPECT_EQ(chooser.getSelectedItem(), "typed");
    chooser.setEditable(false);
    EXPECT_FALSE(chooser.isEditable());
}

TEST(GChooserTest, ChangeFiresWhenTheSelectionChanges) {
    ShownInteractor<GChooser> chooser;
    EventLog log;
    chooser->setActionListener(log.listener());

    // Only the first item changes the selection.
    chooser->addItems({"red", "green"});
    chooser->addItem("blue");
    // Stops the test on a mismatch, because the next lines index events[0] and would read past the
    // end of an empty log.
    ASSERT_EQ(log.names, Names{"change"});
    EXPECT_EQ(log.events[0].getEventClass(), CHANGE_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), STATE_CHANGED);
    EXPECT_EQ(log.events[0].getSource(), &*chooser);
    EXPECT_TRUE(log.allOnGuiThread);

    // "blue" is at index 2, so the setSelectedIndex(2) that follows changes nothing and fires
    // nothing. The Up key then moves from 2 to 1, which is "green".
    chooser->setSelectedItem("blue");
    chooser->setSelectedIndex(2);
    onGui([&] { QTest::keyClick(chooser.widget(), Qt::Key_Up); });
    EXPECT_EQ(chooser->getSelectedItem(), "green");
    // Clearing moves the selection from 1 to -1. That counts as a change, and its command is the
    // empty text of no selection.
    chooser->clearItems();
    EXPECT_EQ(chooser->getSelectedIndex(), -1);
    EXPECT_EQ(chooser->getSelectedItem(), "");
    EXPECT_EQ(commandsOf(log), (Names{"red", "blue", "green", ""}));

    chooser->setActionCommand("colour");
    // The chooser is empty again, so "cyan" becomes selected and fires, this time with the fixed
    // command instead of the item text.
    chooser->addItem("cyan");
    EXPECT_EQ(commandsOf(log).back(), "colour");

    // A listener that ignores the key keeps it from the combo box.
    chooser->addItem("magenta");
    chooser->setKeyListener([](GEvent event) { event.ignore(); });
    onGui([&] { QTest::keyClick(chooser.widget(), Qt::Key_Down); });
    // Down would have moved from "cyan" at 0 to "magenta" at 1.
    EXPECT_EQ(chooser->getSelectedIndex(), 0);
}

TEST(GChooserTest, NothingFiresWhileHidden) {
    GChooser chooser;
    EventLog log;
    chooser.setActionListener(log.listener());
    chooser.addItems({"a", "b"});
    // The selection itself still moves to index 1; only the event is held back.
    chooser.setSelectedIndex(1);
    EXPECT_EQ(chooser.getSelectedItem(), "b");
    EXPECT_TRUE(log.names.empty());
}
