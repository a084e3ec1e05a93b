/*
 * Clicks and sets real radio buttons to check that they exclude each other by group name, that
 * only user clicks raise change events, and that group membership lasts as long as the Qt widget
 * rather than the GRadioButton. Shown holds a button whose widget is on screen, and clicks and
 * direct widget reads go through onGui to the GUI thread. The tests use different group names, so
 * their buttons don't affect one another.
 */
#include "graphics/gradiobutton.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

using Names = std::vector<std::string>;
using Shown = ShownInteractor<GRadioButton>;

// Clicks near the top left corner because a QRadioButton reacts only on its indicator and label;
// the centre of a wide widget could miss both.
void clickOn(QWidget* widget) {
    onGui([widget] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
}

// Gives the states in the order of the list, so that one comparison covers the buttons that must
// change and those that must not.
std::vector<bool> checkedStates(const std::vector<const Shown*>& buttons) {
    std::vector<bool> states;
    for (const Shown* button : buttons) {
        states.push_back((*button)->isChecked());
    }
    return states;
}

} // namespace

TEST(GRadioButtonTest, NewButtonKeepsTextAndStateAndStartsHidden) {
    GRadioButton button("&Apple", "new-button", true);
    EXPECT_EQ(button.getType(), "GRadioButton");
    EXPECT_EQ(button.getText(), "&Apple");
    // Until an action command is set, the button's text serves as one.
    EXPECT_EQ(button.getActionCommand(), "&Apple");
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(button.isSelected());
    EXPECT_FALSE(button.isVisible());
    EXPECT_EQ(button.getWidget()->objectName().toStdString(),
              "_Internal_QRadioButton_" + std::to_string(button.getID()));
    // Setting an action listener is what makes the button accept "change".
    button.setActionListener([] {});
    EXPECT_TRUE(button.isAcceptingEvent("change"));
    button.setText("Pear");
    button.setActionCommand("fruit");
    EXPECT_EQ(button.getText(), "Pear");
    EXPECT_EQ(button.getActionCommand(), "fruit");
}

TEST(GRadioButtonTest, OneCheckedPerGroupNameEvenAcrossWindows) {
    // Each widget is a window of its own: the group goes by name, not by window.
    Shown a("a", "fruit"), b("b", "fruit"), c("c", "fruit");
    Shown other("other", "vegetable"), unnamed("unnamed", "");
    const std::vector<const Shown*> all = {&a, &b, &c, &other, &unnamed};

    clickOn(a.widget());
    // Checking a button of another group must leave a, in "fruit", checked.
    other->setChecked(true);
    unnamed->setChecked(true);
    EXPECT_EQ(checkedStates(all), (std::vector<bool>{true, false, false, true, true}));
    clickOn(b.widget());
    EXPECT_EQ(checkedStates(all), (std::vector<bool>{false, true, false, true, true}));
    // setSelected must move the check within the group just as a click does.
    c->setSelected(true);
    EXPECT_EQ(checkedStates(all), (std::vector<bool>{false, false, true, true, true}));

    // A button made checked takes the check from the one that had it.
    Shown d("d", "fruit", true);
    EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(d->isChecked());

    // Qt keeps one button of the group checked.
    d->toggle();
    EXPECT_TRUE(d->isChecked());
}

TEST(GRadioButtonTest, ChangeFiresOnEveryUserClickOnly) {
    Shown first("first", "events"), second("second", "events");
    EventLog firstLog, secondLog;
    first->setActionListener(firstLog.listener());
    second->setActionListener(secondLog.listener());

    // A check made by the program is silent.
    first->setChecked(true);
    EXPECT_TRUE(firstLog.names.empty());

    clickOn(first.widget());
    clickOn(second.widget());
    clickOn(second.widget());
    // One event only: first gets none for losing its check to second. The second click on second
    // changes nothing, yet it counts as well.
    EXPECT_EQ(firstLog.names, Names{"change"});
    // An ASSERT, because the next line reads the first event and would run past the end of an
    // empty log.
    ASSERT_EQ(secondLog.names, (Names{"change", "change"}));
    const GEvent& event = secondLog.events[0];
    EXPECT_EQ(event.getEventClass(), CHANGE_EVENT);
    EXPECT_EQ(event.getEventType(), STATE_CHANGED);
    EXPECT_EQ(event.getActionCommand(), "second");
    EXPECT_EQ(event.getSource(), &*second);
    EXPECT_TRUE(secondLog.allOnGuiThread);

    EventLog keys;
    second->setKeyListener(keys.listener());
    second->setDoubleClickListener(keys.listener());
    onGui([&] { QTest::keyClick(second.widget(), Qt::Key_A); });
    onGui([&] { QTest::mouseDClick(second.widget(), Qt::LeftButton); });
    EXPECT_EQ(keys.names, (Names{"keypress", "keyrelease", "doubleclick"}));
}

TEST(GRadioButtonTest, AButtonThatLeavesLeavesNoMemberBehind) {
    Shown stays("stays", "leaving");
    auto leaves = std::make_unique<GRadioButton>("leaves", "leaving", true);
    EventLog log;
    leaves->setActionListener(log.listener());
    // Fetched now, since the object can't be asked for its widget once it is reset.
    QWidget* widget = leaves->getWidget();
    showTopLevel(widget);

    // Gone from the program, its widget still shows and still takes part in its group.
    leaves.reset();
    clickOn(widget);
    // The listener went with the object, so a click on the surviving widget reports nothing.
    EXPECT_TRUE(log.names.empty());
    clickOn(stays.widget());
    // Starts as true so that the check below passes only if the widget was really read as
    // unchecked.
    bool checked = true;
    onGui([&] { checked = static_cast<QRadioButton*>(widget)->isChecked(); });
    EXPECT_FALSE(checked);

    // Deleted by Qt, its widget leaves the group.
    onGui([widget] { delete widget; });
    int members = 0;
    onGui([&] { members = static_cast<QRadioButton*>(stays.widget())->group()->buttons().size(); });
    // Only stays is left; a deleted widget still listed here would be a dangling pointer.
    EXPECT_EQ(members, 1);
    // The group must still work in both directions after losing a member: a newcomer takes the
    // check, and a click takes it back.
    Shown joins("joins", "leaving", true);
    EXPECT_FALSE(stays->isChecked());
    clickOn(stays.widget());
    EXPECT_FALSE(joins->isChecked());
}
