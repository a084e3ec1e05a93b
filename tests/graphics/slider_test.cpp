/*
 * Checks a slider's range, value, ticks, events and user input against both its own getters and
 * the QSlider behind it. Rejected calls are listed as cases, each an action with the exact error
 * text it must give, and the slider is compared with its starting state afterwards. Event tests
 * collect what the listener receives in an EventLog and count the entries after each change. Mouse
 * and keyboard input is sent inside onGui.
 */
#include "graphics/gslider.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

using Names = std::vector<std::string>;

// An unchecked cast, valid only while the slider's widget is a QSlider.
QSlider* qSliderOf(const GSlider& slider) {
    return static_cast<QSlider*>(slider.getWidget());
}

// One call that must fail: what labels the case in a failure report, and message is the whole
// error text, compared exactly.
struct ErrorCase {
    std::string what;
    std::function<void()> action;
    std::string message;
};

} // namespace

TEST(GSliderTest, NewSliderIsHorizontalHiddenAndShowsItsValue) {
    GSlider slider(0, 100, 50);
    EXPECT_EQ(slider.getType(), "GSlider");
    EXPECT_EQ(slider.getOrientation(), GSlider::HORIZONTAL);
    EXPECT_EQ(slider.getMin(), 0);
    EXPECT_EQ(slider.getMax(), 100);
    EXPECT_EQ(slider.getValue(), 50);
    EXPECT_FALSE(slider.isVisible());
    EXPECT_EQ(slider.getWidget()->objectName().toStdString(),
              "_Internal_QSlider_" + std::to_string(slider.getID()));
    slider.setActionListener([] {});
    EXPECT_TRUE(slider.isAcceptingEvent("change"));

    // Every orientation but HORIZONTAL is vertical.
    GSlider vertical(static_cast<GSlider::Orientation>(2), 3, 3, 3);
    EXPECT_EQ(vertical.getOrientation(), GSlider::VERTICAL);
    // Begins as the opposite of the expected orientation, so an unwritten result would fail.
    Qt::Orientation shown = Qt::Horizontal;
    onGui([&] { shown = qSliderOf(vertical)->orientation(); });
    EXPECT_EQ(shown, Qt::Vertical);
    // A range from 3 to 3 leaves 3 as its only value.
    EXPECT_EQ(vertical.getValue(), 3);
}

TEST(GSliderTest, ChecksRangesAndValuesBeforeChangingAnything) {
    GSlider slider(0, 10, 5);
    // The lambdas that capture share one slider and run in order, so a change left behind by a
    // rejected call can show in a later message: setMax(-1) must still name 0 as the minimum after
    // setRange(4, 3) was refused.
    const std::vector<ErrorCase> cases = {
        {"constructor range", [] { GSlider(5, 1, 3); },
         "GSlider::constructor:  value min (5) cannot be greater than max (1)"},
        {"constructor value", [] { GSlider(0, 10, 11); },
         "GSlider::constructor:  value must be between 0 and 10 inclusive but was 11"},
        {"setRange", [&] { slider.setRange(4, 3); },
         "GSlider::setRange:  value min (4) cannot be greater than max (3)"},
        {"setState range", [&] { slider.setState(2, 1, 1); },
         "GSlider::setState:  value min (2) cannot be greater than max (1)"},
        {"setState value", [&] { slider.setState(0, 4, -1); },
         "GSlider::setState:  value must be between 0 and 4 inclusive but was -1"},
        {"setMin", [&] { slider.setMin(11); },
         "GSlider::setMin:  value min (11) cannot be greater than max (10)"},
        {"setMax", [&] { slider.setMax(-1); },
         "GSlider::setMax:  value max (-1) cannot be less than min (0)"},
        {"setValue below", [&] { slider.setValue(-1); },
         "GSlider::setValue:  value must be between 0 and 10 inclusive but was -1"},
        {"setValue above", [&] { slider.setValue(11); },
         "GSlider::setValue:  value must be between 0 and 10 inclusive but was 11"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(messageOf(c.action), c.message) << c.what;
    }
    EXPECT_EQ(slider.getMin(), 0);
    EXPECT_EQ(slider.getMax(), 10);
    EXPECT_EQ(slider.getValue(), 5);

    // Both ends are in range; min equal to max is a range of one.
    slider.setValue(0);
    slider.setValue(10);
    EXPECT_EQ(slider.getValue(), 10);
    slider.setState(7, 7, 7);
    EXPECT_EQ(slider.getValue(), 7);
    slider.setRange(0, 20);
    slider.setMax(30);
    EXPECT_EQ(slider.getMax(), 30);
}

TEST(GSliderTest, OneTickSpacingAndTicksThatAlwaysAnswerPainted) {
    GSlider slider;
    EXPECT_EQ(slider.getValue(), 50);
    // Both spacings are one stored number: 10 set as major is read back as minor, and 4 set as
    // minor then replaces it for both.
    slider.setMajorTickSpacing(10);
    EXPECT_EQ(slider.getMinorTickSpacing(), 10);
    slider.setMinorTickSpacing(4);
    EXPECT_EQ(slider.getMajorTickSpacing(), 4);

    QSlider::TickPosition position = QSlider::NoTicks;
    slider.setPaintTicks(true);
    onGui([&] { position = qSliderOf(slider)->tickPosition(); });
    EXPECT_EQ(position, QSlider::TicksBothSides);
    slider.setPaintTicks(false);
    onGui([&] { position = qSliderOf(slider)->tickPosition(); });
    EXPECT_EQ(position, QSlider::NoTicks);
    // The getter does not follow the switch: it answers true although the widget has just reported
    // NoTicks.
    EXPECT_TRUE(slider.getPaintTicks());

    slider.setPaintLabels(true);
    slider.setSnapToTicks(false);
    // Both answers are the opposite of what was just set, so neither setter affects its getter.
    EXPECT_FALSE(slider.getPaintLabels());
    EXPECT_TRUE(slider.getSnapToTicks());
}

TEST(GSliderTest, ChangesFireOnlyOnceShown) {
    // Both sliders write to this log, so it must still be empty when the shown one takes over.
    EventLog log;
    GSlider hidden(0, 10, 5);
    hidden.setActionListener(log.listener());
    hidden.setValue(6);
    EXPECT_TRUE(log.names.empty());

    ShownInteractor<GSlider> slider(0, 10, 5);
    slider->setActionListener(log.listener());
    slider->setActionCommand("level");
    // Raising the minimum to 7 pushes the value up from 5, and that move is reported as a single
    // change event.
    slider->setMin(7);
    EXPECT_EQ(slider->getValue(), 7);
    ASSERT_EQ(log.names, Names{"change"});
    EXPECT_EQ(log.events[0].getEventClass(), CHANGE_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), STATE_CHANGED);
    EXPECT_EQ(log.events[0].getActionCommand(), "level");
    EXPECT_TRUE(log.allOnGuiThread);

    // The value is 7 already, so nothing changes and no event is added; 9 then adds the second.
    slider->setValue(7);
    EXPECT_EQ(log.names.size(), 1u);
    slider->setValue(9);
    EXPECT_EQ(log.names.size(), 2u);
}

TEST(GSliderTest, DraggingWheelAndKeysMoveTheValue) {
    ShownInteractor<GSlider> slider(0, 100, 0);
    // The fixed width makes positions predictable: x = 150 of 200 is about three quarters along,
    // so a range of 0 to 100 must end above 50.
    onGui([&] { slider.widget()->resize(200, 30); });
    EventLog log;
    slider->setActionListener(log.listener());

    QPoint handle;
    onGui([&] {
        QWidget* widget = slider.widget();
        // At value 0 the handle is at the left end, and the press has to land on it for the move
        // to drag it.
        handle = QPoint(2, widget->height() / 2);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, handle);
        // In a move event the button that caused it is NoButton, while the held left button is
        // passed separately. sendEvent delivers it at once, between press and release.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, handle.y()), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, handle.y()));
    });
    const int dragged = slider->getValue();
    EXPECT_GT(dragged, 50);
    EXPECT_FALSE(log.names.empty());

    const size_t before = log.names.size();
    // An angle of 120 is one wheel notch, which must give exactly one event whichever way the
    // value moves.
    sendWheel(slider.widget(), QPoint(0, -120));
    EXPECT_NE(slider->getValue(), dragged);
    EXPECT_EQ(log.names.size(), before + 1);

    // A known start away from both ends, so that the step of one from the Right key shows as 11.
    slider->setValue(10);
    onGui([&] { QTest::keyClick(slider.widget(), Qt::Key_Right); });
    EXPECT_EQ(slider->getValue(), 11);

    // A key listener that ignores the key keeps it from the slider.
    slider->setKeyListener([](GEvent event) { event.ignore(); });
    onGui([&] { QTest::keyClick(slider.widget(), Qt::Key_Right); });
    EXPECT_EQ(slider->getValue(), 11);
}
