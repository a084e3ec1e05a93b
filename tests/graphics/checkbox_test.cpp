/*
 * Drives GCheckBox from code and through simulated mouse and key input, then compares its state
 * with the events its listeners received. ShownInteractor supplies a box on screen, which matters
 * because a box not yet shown changes state without firing. EventLog collects event names and
 * events in parallel, in order of arrival, so one index refers to the same event in both. Input
 * goes through onGui, since Qt widgets may only be used on the GUI thread.
 */
#include "graphics/gcheckbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

using Names = std::vector<std::string>;

void clickOn(QWidget* widget) {
    onGui([widget] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
}

// A key click is a press followed by a release, so a key listener sees two events per call.
void typeOn(QWidget* widget, Qt::Key key) {
    onGui([widget, key] { QTest::keyClick(widget, key); });
}

} // namespace

TEST(GCheckBoxTest, NewBoxKeepsItsTextAndStateAndStartsHidden) {
    GCheckBox box("&Highlight diffs in color: ");
    EXPECT_EQ(box.getType(), "GCheckBox");
    EXPECT_EQ(box.getText(), "&Highlight diffs in color: ");
    EXPECT_EQ(box.getActionCommand(), "&Highlight diffs in color: ");
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isVisible());
    QKeySequence mnemonic;
    // Qt reads "&H" as the shortcut Alt+H, while getText still returns the ampersand.
    onGui([&] { mnemonic = static_cast<QCheckBox*>(box.getWidget())->shortcut(); });
    EXPECT_EQ(mnemonic, QKeySequence(Qt::ALT | Qt::Key_H));

    GCheckBox checked("on", true);
    EXPECT_TRUE(checked.isChecked());
    EXPECT_TRUE(checked.isSelected());

    // The action listener goes under the name of the event the box fires.
    checked.setActionListener([] {});
    EXPECT_TRUE(checked.isAcceptingEvent("change"));
    EXPECT_FALSE(checked.isAcceptingEvent("click"));

    // Until a command is set, the box reports its text as the command. Once set, it survives a
    // change of text.
    checked.setActionCommand("command");
    checked.setText("renamed");
    EXPECT_EQ(checked.getActionCommand(), "command");
}

TEST(GCheckBoxTest, StateChangesAndEventsFollowQt) {
    ShownInteractor<GCheckBox> box("box");
    EventLog log;
    box->setActionListener(log.listener());

    box->toggle();
    EXPECT_TRUE(box->isChecked());
    // ASSERT ends the test here if nothing arrived, as indexing the empty log below would be
    // undefined.
    ASSERT_EQ(log.names, Names{"change"});
    EXPECT_EQ(log.events[0].getEventClass(), CHANGE_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), STATE_CHANGED);
    EXPECT_EQ(log.events[0].getActionCommand(), "box");
    EXPECT_EQ(log.events[0].getSource(), &*box);
    EXPECT_TRUE(log.allOnGuiThread);

    // No change of the Qt state, no event.
    box->setChecked(true);
    box->setSelected(true);
    EXPECT_EQ(log.names.size(), 1u);

    box->setActionCommand("custom");
    clickOn(box.widget());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isSelected());
    ASSERT_EQ(log.names.size(), 2u);
    EXPECT_EQ(log.events[1].getActionCommand(), "custom");

    typeOn(box.widget(), Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(log.names.size(), 3u);
}

TEST(GCheckBoxTest, NothingFiresBeforeTheBoxIsShown) {
    GCheckBox box("hidden");
    EventLog log;
    box.setActionListener(log.listener());
    box.setChecked(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(log.names.empty());
}

TEST(GCheckBoxTest, KeyListenerFirstAndItsIgnoreKeepsTheKeyFromTheBox) {
    ShownInteractor<GCheckBox> box("keys");
    EventLog log;
    bool ignore = true;
    // The listener takes its event by value, yet ignore() on that copy still keeps the key from
    // the box. The flag is captured by reference, so it can be changed between key strokes.
    box->setKeyListener([&](GEvent event) {
        log.listener()(event);
        if (ignore) {
            event.ignore();
        }
    });
    typeOn(box.widget(), Qt::Key_Space);
    EXPECT_EQ(log.names, (Names{"keypress", "keyrelease"}));
    EXPECT_FALSE(box->isChecked());

    ignore = false;
    typeOn(box.widget(), Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    // Entries 0 and 1 are the press and release of the ignored stroke, so 2 is the second press.
    EXPECT_EQ(log.events[2].getKeyCode(), Qt::Key_Space);
}

TEST(GCheckBoxTest, DoubleClickCarriesButtonAndPosition) {
    ShownInteractor<GCheckBox> box("twice");
    EventLog log;
    box->setDoubleClickListener(log.listener());
    onGui([&] { QTest::mouseDClick(box.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4)); });
    ASSERT_EQ(log.names, Names{"doubleclick"});
    EXPECT_EQ(log.events[0].getEventClass(), MOUSE_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), MOUSE_DOUBLE_CLICKED);
    EXPECT_EQ(log.events[0].getButton(), 1);
    EXPECT_EQ(log.events[0].getX(), 3);
    EXPECT_EQ(log.events[0].getY(), 4);
    EXPECT_EQ(log.events[0].getActionCommand(), "twice");
}

TEST(GCheckBoxTest, ClickingAfterTheBoxIsGoneFiresNothing) {
    auto box = std::make_unique<GCheckBox>("gone");
    EventLog log;
    box->setActionListener(log.listener());
    // The pointer is fetched while the box exists, because the widget lives on after it. Qt still
    // toggles the widget on a click, but no listener hears of it, and the test has to delete the
    // widget itself.
    QWidget* widget = box->getWidget();
    showTopLevel(widget);
    box.reset();
    clickOn(widget);
    bool checked = false;
    onGui([&] { checked = static_cast<QCheckBox*>(widget)->isChecked(); });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(log.names.empty());
    onGui([widget] { delete widget; });
}
