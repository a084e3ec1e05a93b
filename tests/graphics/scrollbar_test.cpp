/*
 * Checks a scroll bar's state, its preferred size, the errors for bad ranges and the change
 * events. The size tests compare the bar's own hint with the plain Qt one, because the thickness
 * depends on the style while the length follows from the range. Widget reads, keys and searches
 * run on the GUI thread through onGui, and messageOf turns a raised error into text that can be
 * compared.
 */
#include "graphics/gscrollbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

using Names = std::vector<std::string>;

// Calls sizeHint virtually, so it gets the size that a layout would see.
QSize hintOf(const GScrollBar& bar) {
    QSize hint;
    onGui([&] { hint = bar.getWidget()->sizeHint(); });
    return hint;
}

// The qualified call bypasses any override and gives Qt's own hint, the reference for the bar's
// thickness.
QSize qtHintOf(const GScrollBar& bar) {
    QSize hint;
    onGui([&] { hint = static_cast<QScrollBar*>(bar.getWidget())->QScrollBar::sizeHint(); });
    return hint;
}

// Searches every widget of the application, so it also finds one that is hidden or has no parent.
bool widgetNamed(const std::string& name) {
    bool found = false;
    onGui([&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            found = found || widget->objectName().toStdString() == name;
        }
    });
    return found;
}

} // namespace

TEST(GScrollBarTest, NewBarKeepsItsStateAndPrefersOnePixelPerValue) {
    GScrollBar bar(GScrollBar::HORIZONTAL, 20, 10, 0, 100);
    EXPECT_EQ(bar.getType(), "QGScrollBar");
    EXPECT_EQ(bar.getName(), "QGScrollBar_" + std::to_string(bar.getID()));
    EXPECT_EQ(bar.getWidget()->objectName().toStdString(),
              "_Internal_QScrollBar_" + std::to_string(bar.getID()));
    EXPECT_EQ(bar.getOrientation(), GScrollBar::HORIZONTAL);
    EXPECT_EQ(bar.getValue(), 20);
    EXPECT_EQ(bar.getExtent(), 10);
    EXPECT_EQ(bar.getMin(), 0);
    EXPECT_EQ(bar.getMax(), 100);
    EXPECT_FALSE(bar.isVisible());
    // One pixel for each value with both ends included: 100 - 0 + 1 = 101.
    EXPECT_EQ(hintOf(bar), QSize(101, qtHintOf(bar).height()));

    bar.setMax(200);
    EXPECT_EQ(hintOf(bar), QSize(201, qtHintOf(bar).height()));
    bar.setExtent(30);
    EXPECT_EQ(bar.getExtent(), 30);
    EXPECT_EQ(hintOf(bar).width(), 201);
    bar.setMin(150);
    // 200 - 150 + 1 = 51. The extent, now 30, does not enter into it.
    EXPECT_EQ(hintOf(bar).width(), 51);
    // Raising the minimum above the value pulls the value along, here from 20 to 150, instead of
    // raising an error.
    EXPECT_EQ(bar.getValue(), 150);

    GScrollBar vertical(GScrollBar::VERTICAL, 0, 1, -5, 5);
    EXPECT_EQ(vertical.getOrientation(), GScrollBar::VERTICAL);
    // A vertical bar swaps the two roles: the length 5 - (-5) + 1 = 11 is now the height.
    EXPECT_EQ(hintOf(vertical), QSize(qtHintOf(vertical).width(), 11));

    // Every orientation but VERTICAL is horizontal.
    GScrollBar odd(static_cast<GScrollBar::Orientation>(2), 0, 1, 0, 1);
    EXPECT_EQ(odd.getOrientation(), GScrollBar::HORIZONTAL);
}

TEST(GScrollBarTest, ChecksRangesAndValues) {
    GScrollBar bar(GScrollBar::VERTICAL, 5, 1, 0, 10);
    // The ID that the next object created should get, which is the bar that fails in the first row
    // below.
    const int nextId = bar.getID() + 1;
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { GScrollBar(GScrollBar::VERTICAL, 0, 1, 5, 1); },
         "GScrollBar::setState:  value min (5) cannot be greater than max (1)"},
        {[] { GScrollBar(GScrollBar::VERTICAL, 9, 1, 0, 5); },
         "GScrollBar::setState:  value must be between 0 and 5 inclusive but was 9"},
        {[&] { bar.setState(3, 1, 4, 2); },
         "GScrollBar::setState:  value min (4) cannot be greater than max (2)"},
        {[&] { bar.setMin(11); },
         "GScrollBar::setMin:  value min (11) cannot be greater than max (10)"},
        {[&] { bar.setMax(-1); },
         "GScrollBar::setMax:  value max (-1) cannot be less than min (0)"},
        {[&] { bar.setValue(11); },
         "GScrollBar::setValue:  value must be between 0 and 10 inclusive but was 11"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    // The refused calls must have changed nothing, including setState, which was given a new value
    // and new bounds together.
    EXPECT_EQ(bar.getValue(), 5);
    EXPECT_EQ(bar.getMin(), 0);
    EXPECT_EQ(bar.getMax(), 10);
    // A failed constructor leaves no widget behind.
    EXPECT_FALSE(widgetNamed("_Internal_QScrollBar_" + std::to_string(nextId)));

    // A range of a single value is legal, as both bounds are inclusive.
    bar.setState(7, 2, 7, 7);
    EXPECT_EQ(bar.getValue(), 7);
}

TEST(GScrollBarTest, ChangesFireFromSettersAndFromTheUser) {
    EventLog log;
    // A bar that is not shown changes its value without an event. Both bars share one log, so that
    // event would also upset the counts below.
    GScrollBar hidden(GScrollBar::VERTICAL, 0, 1, 0, 10);
    hidden.setActionListener(log.listener());
    hidden.setValue(3);
    EXPECT_TRUE(log.names.empty());

    ShownInteractor<GScrollBar> bar(GScrollBar::VERTICAL, 0, 10, 0, 100);
    bar->setActionListener(log.listener());
    bar->setActionCommand("scroll");
    // On a visible bar the setter itself raises the event; no user action is needed.
    bar->setValue(40);
    ASSERT_EQ(log.names, Names{"change"});
    EXPECT_EQ(log.events[0].getEventClass(), CHANGE_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), STATE_CHANGED);
    EXPECT_EQ(log.events[0].getActionCommand(), "scroll");

    // A negative delta turns the wheel towards the user, which raises the value. How far depends
    // on settings, so only the direction is checked.
    sendWheel(bar.widget(), QPoint(0, -120));
    EXPECT_GT(bar->getValue(), 40);
    EXPECT_EQ(log.names.size(), 2u);
    // A page step must add exactly one more event.
    onGui([&] { QTest::keyClick(bar.widget(), Qt::Key_PageDown); });
    EXPECT_EQ(log.names.size(), 3u);
    EXPECT_TRUE(log.allOnGuiThread);
}
