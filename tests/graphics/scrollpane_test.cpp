/*
 * Checks a scroll pane and a spacer twice over: through the answers of their own methods and
 * through the state of the Qt widgets behind them. Widget state is read inside onGui and copied
 * into locals captured by reference, which the test body compares afterwards. Tests that depend on
 * layout or on visible scroll bars hold the pane in a ShownInteractor; the others leave it hidden.
 */
#include "graphics/gscrollpane.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <string>

#include "collections/errormessage.h"
#include "graphics/gbutton.h"
#include "graphics/gspacer.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

// The cast is unchecked and holds only while getWidget() returns a QScrollArea. The tests call
// this inside onGui, where the area is then read.
QScrollArea* areaOf(const GScrollPane& pane) {
    return static_cast<QScrollArea*>(pane.getWidget());
}

struct ScrollBarsShown {
    bool horizontal = false;
    bool vertical = false;
};

// Qt reports a child of a hidden window as not visible, so both answers are false unless the pane
// itself is shown.
ScrollBarsShown scrollBarsOf(const GScrollPane& pane) {
    ScrollBarsShown shown;
    onGui([&] {
        shown.horizontal = areaOf(pane)->horizontalScrollBar()->isVisible();
        shown.vertical = areaOf(pane)->verticalScrollBar()->isVisible();
    });
    return shown;
}

QSize fixedSizeOf(const GSpacer& spacer) {
    QSize size;
    onGui([&] {
        QWidget* widget = spacer.getWidget();
        // A widget has a fixed size when its minimum and maximum agree, which is why either one
        // can stand for the size returned.
        EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
        size = widget->minimumSize();
    });
    return size;
}

} // namespace

// The shown interactors are buttons, whose widgets may go with the pane's before them.
TEST(GScrollPaneTest, ShowsItsInteractorWithPoliciesAsNeededAndStretch) {
    EXPECT_EQ(messageOf([] { GScrollPane(nullptr); }),
              "GScrollPane::constructor:  interactor must be non-null");

    GButton label("inside");
    GScrollPane pane(&label);
    EXPECT_EQ(pane.getType(), "GScrollPane");
    EXPECT_EQ(pane.getWidget()->objectName().toStdString(),
              "_Internal_QScrollArea_" + std::to_string(pane.getID()));
    EXPECT_EQ(pane.getInteractor(), &label);
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(pane.getHorizontalScrollBarPolicy(), GScrollPane::SCROLLBAR_AS_NEEDED);
    EXPECT_EQ(pane.getVerticalScrollBarPolicy(), GScrollPane::SCROLLBAR_AS_NEEDED);
    EXPECT_TRUE(pane.isInteractorStretch());
    QWidget* shown = nullptr;
    // Expecting the button's own widget means the pane scrolls it directly, with no wrapper in
    // between.
    onGui([&] { shown = areaOf(pane)->widget(); });
    EXPECT_EQ(shown, label.getWidget());
}

TEST(GScrollPaneTest, PoliciesAreKeptAsGivenAndReachQt) {
    GButton label("policies");
    ShownInteractor<GScrollPane> pane(&label);
    onGui([&] {
        // Content of at least 400 by 400 in a pane of 100 by 100 overflows both ways, so a bar
        // that stays hidden is hidden by its policy and not for lack of need.
        label.getWidget()->setMinimumSize(400, 400);
        pane.widget()->resize(100, 100);
    });

    pane->setScrollBarPolicy(GScrollPane::SCROLLBAR_NEVER);
    EXPECT_EQ(pane->getHorizontalScrollBarPolicy(), GScrollPane::SCROLLBAR_NEVER);
    EXPECT_EQ(pane->getVerticalScrollBarPolicy(), GScrollPane::SCROLLBAR_NEVER);
    ScrollBarsShown bars = scrollBarsOf(*pane);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_FALSE(bars.vertical);

    // Changes one direction only; the vertical policy must still be the one set for both above.
    pane->setHorizontalScrollBarPolicy(GScrollPane::SCROLLBAR_ALWAYS);
    EXPECT_EQ(pane->getHorizontalScrollBarPolicy(), GScrollPane::SCROLLBAR_ALWAYS);
    EXPECT_EQ(pane->getVerticalScrollBarPolicy(), GScrollPane::SCROLLBAR_NEVER);
    bars = scrollBarsOf(*pane);
    EXPECT_TRUE(bars.horizontal);
    EXPECT_FALSE(bars.vertical);

    // An unknown policy is answered back as given and is as needed for Qt.
    const auto unknown = static_cast<GScrollPane::ScrollBarPolicy>(7);
    pane->setVerticalScrollBarPolicy(unknown);
    EXPECT_EQ(pane->getVerticalScrollBarPolicy(), unknown);
    // Starts from a value other than the expected one, so the comparison cannot pass without the
    // read.
    Qt::ScrollBarPolicy qtPolicy = Qt::ScrollBarAlwaysOff;
    onGui([&] { qtPolicy = areaOf(*pane)->verticalScrollBarPolicy(); });
    EXPECT_EQ(qtPolicy, Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(scrollBarsOf(*pane).vertical);
}

TEST(GScrollPaneTest, WithoutStretchTheInteractorKeepsItsOwnSize) {
    GButton label("stretch");
    ShownInteractor<GScrollPane> pane(&label);
    onGui([&] {
        label.getWidget()->resize(30, 20);
        pane.widget()->resize(300, 200);
    });
    QSize stretched;
    onGui([&] { stretched = label.getWidget()->size(); });
    // The exact width depends on the style's frame, so the test asks only that the pane overrode
    // the 30 set before.
    EXPECT_GT(stretched.width(), 30);

    pane->setInteractorStretch(false);
    EXPECT_FALSE(pane->isInteractorStretch());
    // The button was stretched by now, so it is given its own size again before checking that the
    // size lasts.
    onGui([&] { label.getWidget()->resize(30, 20); });
    pane->setScrollBarPolicy(GScrollPane::SCROLLBAR_AS_NEEDED);
    QSize own;
    onGui([&] { own = label.getWidget()->size(); });
    EXPECT_EQ(own, QSize(30, 20));
}

TEST(GSpacerTest, HiddenWidgetOfFixedTruncatedSize) {
    GSpacer spacer(20, 1);
    EXPECT_EQ(spacer.getType(), "GSpacer");
    EXPECT_EQ(spacer.getWidget()->objectName().toStdString(),
              "_Internal_QSpacer_" + std::to_string(spacer.getID()));
    EXPECT_FALSE(spacer.isVisible());
    EXPECT_EQ(fixedSizeOf(spacer), QSize(20, 1));
    // Fractions are cut off, not rounded: 2.9 becomes 2 and 0.5 becomes 0.
    EXPECT_EQ(fixedSizeOf(GSpacer(2.9, 0.5)), QSize(2, 0));
    EXPECT_EQ(fixedSizeOf(GSpacer(0, 0)), QSize(0, 0));

    EXPECT_EQ(messageOf([] { GSpacer(-1, 5); }),
              "GSpacer::constructor:  width must be non-negative but was -1.000000");
    // Cut to an int, -0.5 would be 0 and pass, so the sign has to be checked on the double.
    EXPECT_EQ(messageOf([] { GSpacer(1, -0.5); }),
              "GSpacer::constructor:  height must be non-negative but was -0.500000");
}
