/*
 * Tests the static layout helpers of GLayout and the five-region GBorderLayout. Work on widgets
 * and layout items happens inside onGui, because Qt allows it only on the GUI thread, while null
 * checks that touch no widget run on the test's own thread. Fixed-size spacer items serve as
 * contents in the geometry tests, so the expected rectangles follow from plain arithmetic and not
 * from fonts or styles.
 */
#include "graphics/glayout.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"

namespace {

// A widget whose size hint is whatever the test says.
class HintWidget : public QWidget {
public:
    explicit HintWidget(QSize hint) : _hint(hint) {}
    QSize sizeHint() const override { return _hint; }

private:
    QSize _hint;
};

// A top-level widget that the test may show: closing or destroying it must
// not end the application's event loop.
class TopLevel : public QWidget {
public:
    TopLevel() { setAttribute(Qt::WA_QuitOnClose, false); }
};

// The fixed policy makes the hint also the minimum and maximum size. The caller owns the item
// until it is given to a layout.
QSpacerItem* fixedItem(int width, int height) {
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

// The layout holds four items, two stretches and two widgets, and all must go. The widgets stay
// children of the parent and keep showing; the parent is shown first so that the visibility check
// means something. A null layout is accepted.
TEST(GLayoutTest, ClearLayoutTakesStretchesTooAndLeavesWidgetsAlone) {
    onGui([] {
        TopLevel parent;
        auto* box = new QHBoxLayout(&parent);
        auto* a = new QWidget;
        auto* b = new QWidget;
        box->addStretch(99);
        box->addWidget(a);
        box->addWidget(b);
        box->addStretch(99);
        parent.show();

        GLayout::clearLayout(box);

        EXPECT_EQ(box->count(), 0);
        EXPECT_EQ(a->parentWidget(), &parent);
        EXPECT_EQ(b->parentWidget(), &parent);
        EXPECT_TRUE(a->isVisible());
        GLayout::clearLayout(nullptr);
    });
}

// The search does not descend into nested layouts: the widget in the inner layout is found only
// when the inner layout is asked. A null on either side gives false.
TEST(GLayoutTest, ContainsLooksOnlyAtTheLayoutsOwnItems) {
    onGui([] {
        TopLevel parent;
        auto* outer = new QVBoxLayout(&parent);
        auto* inner = new QHBoxLayout;
        auto* direct = new QWidget;
        auto* nested = new QWidget;
        outer->addWidget(direct);
        outer->addLayout(inner);
        inner->addWidget(nested);

        EXPECT_TRUE(GLayout::contains(outer, direct));
        EXPECT_FALSE(GLayout::contains(outer, nested));
        EXPECT_TRUE(GLayout::contains(inner, nested));
        EXPECT_FALSE(GLayout::contains(nullptr, direct));
        EXPECT_FALSE(GLayout::contains(outer, nullptr));
    });
}

// Each dimension of the preferred size comes from the hint unless that is zero. With hint 0 by 30
// and geometry 80 by 20, the width falls back to 80 and the height stays 30. The proper size takes
// the geometry, 80 by 20, and turns to the hint once the geometry is empty.
TEST(GLayoutTest, PreferredSizeTrustsTheHintAndProperSizeTheGeometry) {
    onGui([] {
        HintWidget widget(QSize(0, 30));
        widget.setGeometry(0, 0, 80, 20);
        EXPECT_EQ(GLayout::getPreferredSize(&widget), QSize(80, 30));
        EXPECT_EQ(GLayout::getProperSize(&widget), QSize(80, 20));

        widget.setGeometry(0, 0, 0, 0);
        EXPECT_EQ(GLayout::getProperSize(&widget), QSize(0, 30));

        TopLevel parent;
        auto* box = new QHBoxLayout(&parent);
        // Qt's default margins depend on the style, so they are cleared to make the layout's size
        // exactly that of its one item.
        box->setContentsMargins(0, 0, 0, 0);
        box->addItem(fixedItem(40, 10));
        EXPECT_EQ(GLayout::getProperSize(box), QSize(40, 10));
    });
}

TEST(GLayoutTest, SizeMeasuresRejectNull) {
    EXPECT_EQ(messageOf([] { GLayout::getPreferredSize(nullptr); }),
              "GLayout::getPreferredSize:  widget must be non-null");
    // The casts pick the overload, as a bare nullptr would fit both the layout and the widget
    // version.
    EXPECT_EQ(messageOf([] { GLayout::getProperSize(static_cast<QLayout*>(nullptr)); }),
              "GLayout::getProperSize:  layout must be non-null");
    EXPECT_EQ(messageOf([] { GLayout::getProperSize(static_cast<QWidget*>(nullptr)); }),
              "GLayout::getProperSize:  widget must be non-null");
}

// Letter case is ignored, but spaces are not trimmed: " north" matches no word and falls to the
// center, as do the empty text and unknown words.
TEST(GLayoutTest, ToPositionMatchesWholeWordsOnly) {
    struct Case {
        std::string text;
        GLayout::Position position;
    };
    for (const Case& c : std::vector<Case>{{"top", GLayout::NORTH},
                                           {"North", GLayout::NORTH},
                                           {"BOTTOM", GLayout::SOUTH},
                                           {"Left", GLayout::WEST},
                                           {"east", GLayout::EAST},
                                           {"right", GLayout::EAST},
                                           {"middle", GLayout::CENTER},
                                           {"", GLayout::CENTER},
                                           {" north", GLayout::CENTER}}) {
        EXPECT_EQ(GLayout::toPosition(c.text), c.position) << c.text;
    }
}

TEST(GLayoutTest, ForceUpdateShowsEveryWidgetOfTheTree) {
    onGui([] {
        TopLevel parent;
        auto* box = new QHBoxLayout(&parent);
        auto* child = new QWidget;
        box->addWidget(child);
        // An explicitly hidden child stays hidden when its parent is shown, so it can become
        // visible only if forceUpdate shows it itself.
        child->hide();
        GLayout::forceUpdate(&parent);
        EXPECT_TRUE(parent.isVisible());
        EXPECT_TRUE(child->isVisible());
        GLayout::forceUpdate(static_cast<QWidget*>(nullptr));
        GLayout::forceUpdate(static_cast<GInteractor*>(nullptr));
    });
}

// The argument 6 is the gap between regions. North keeps its height of 20 and gets the full width,
// so the center starts at 20 + 6 = 26 and has 200 - 26 = 174 left.
TEST(GBorderLayoutTest, NorthTakesItsHintAndTheCenterTheRest) {
    onGui([] {
        GBorderLayout layout(6);
        QSpacerItem* north = fixedItem(50, 20);
        auto* center = new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout.add(north, GLayout::NORTH);
        layout.add(center, GLayout::CENTER);
        layout.setGeometry(QRect(0, 0, 300, 200));
        EXPECT_EQ(north->geometry(), QRect(0, 0, 300, 20));
        EXPECT_EQ(center->geometry(), QRect(0, 26, 300, 174));
    });
}

// Starting at (100, 50) exposes any sum that forgets the offset. The north items fill 50 to 65 and
// south starts at 150 - 20 = 130, leaving a middle band 65 high. East items stack inwards from the
// right edge at 300: the first at 285, the second at 260. West ends at 130, so the center is 130
// wide.
TEST(GBorderLayoutTest, ItemsStackInsideARectangleAwayFromTheOrigin) {
    onGui([] {
        GBorderLayout layout(0);
        QSpacerItem* north1 = fixedItem(10, 10);
        QSpacerItem* north2 = fixedItem(10, 5);
        QSpacerItem* south = fixedItem(10, 20);
        QSpacerItem* west = fixedItem(30, 10);
        QSpacerItem* east1 = fixedItem(15, 10);
        QSpacerItem* east2 = fixedItem(25, 10);
        auto* center = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout.add(north1, GLayout::NORTH);
        layout.add(north2, GLayout::NORTH);
        layout.add(south, GLayout::SOUTH);
        layout.add(west, GLayout::WEST);
        layout.add(east1, GLayout::EAST);
        layout.add(east2, GLayout::EAST);
        layout.add(center, GLayout::CENTER);

        layout.setGeometry(QRect(100, 50, 200, 100));

        EXPECT_EQ(north1->geometry(), QRect(100, 50, 200, 10));
        EXPECT_EQ(north2->geometry(), QRect(100, 60, 200, 5));
        EXPECT_EQ(south->geometry(), QRect(100, 130, 200, 20));
        EXPECT_EQ(west->geometry(), QRect(100, 65, 30, 65));
        EXPECT_EQ(east1->geometry(), QRect(285, 65, 15, 65));
        EXPECT_EQ(east2->geometry(), QRect(260, 65, 25, 65));
        EXPECT_EQ(center->geometry(), QRect(130, 65, 130, 65));
    });
}

TEST(GBorderLayoutTest, SizeHintSumsTheItemsAndAnEmptyLayoutHasNone) {
    onGui([] {
        GBorderLayout layout;
        // An invalid QSize of -1 by -1 tells an empty layout apart from one whose items measure
        // zero.
        EXPECT_EQ(layout.sizeHint(), QSize(-1, -1));
        layout.add(fixedItem(100, 50), GLayout::CENTER);
        EXPECT_EQ(layout.sizeHint(), QSize(100, 50));
        layout.add(fixedItem(20, 7), GLayout::NORTH);
        layout.add(fixedItem(9, 30), GLayout::WEST);
        // The width is the larger of north's 20 and the middle row's 9 + 100 = 109. The height is
        // north's 7 plus the tallest item of the middle row, 50, which gives 57.
        EXPECT_EQ(layout.sizeHint(), QSize(109, 57));
        EXPECT_EQ(layout.minimumSize(), QSize(109, 57));
    });
}

// An index outside the list must give null, since Qt finds the end of a layout by calling itemAt
// or takeAt until null comes back. A failed takeAt removes nothing.
TEST(GBorderLayoutTest, ItemAccessOutsideTheListGivesNull) {
    onGui([] {
        GBorderLayout layout;
        QSpacerItem* item = fixedItem(1, 1);
        layout.addItem(item);
        EXPECT_EQ(layout.count(), 1);
        EXPECT_EQ(layout.itemAt(0), item);
        EXPECT_EQ(layout.itemAt(-1), nullptr);
        EXPECT_EQ(layout.itemAt(1), nullptr);
        EXPECT_EQ(layout.takeAt(1), nullptr);
        EXPECT_EQ(layout.count(), 1);
        EXPECT_EQ(layout.takeAt(0), item);
        EXPECT_EQ(layout.count(), 0);
        // takeAt handed the item back, so the layout no longer frees it and the test has to.
        delete item;
    });
}

// Adding a widget without a position puts it in the center and makes it a child of the layout's
// parent. With margin and spacing at zero, it fills the whole parent.
TEST(GBorderLayoutTest, AddWidgetPlacesItInTheCenterOfTheParent) {
    onGui([] {
        TopLevel parent;
        auto* layout = new GBorderLayout(&parent, 0, 0);
        auto* widget = new HintWidget(QSize(10, 10));
        layout->addWidget(widget);
        EXPECT_EQ(widget->parentWidget(), &parent);
        parent.resize(120, 80);
        // Applies the layout at once; the parent is never shown here, so waiting for Qt to do it
        // would not give the widget its geometry.
        layout->activate();
        EXPECT_EQ(widget->geometry(), QRect(0, 0, 120, 80));
    });
}

TEST(GBorderLayoutTest, NullItemsAndWidgetsAreRejected) {
    GBorderLayout* layout = nullptr;
    // The layout is made and deleted on the GUI thread, but the rejected calls run on the test's
    // thread, where messageOf can catch the error directly.
    onGui([&layout] { layout = new GBorderLayout; });
    EXPECT_EQ(messageOf([layout] { layout->add(nullptr, GLayout::NORTH); }),
              "GBorderLayout::add:  value must be non-null");
    EXPECT_EQ(messageOf([layout] { layout->addItem(nullptr); }),
              "GBorderLayout::addItem:  value must be non-null");
    EXPECT_EQ(messageOf([layout] { layout->addWidget(nullptr, GLayout::EAST); }),
              "GBorderLayout::addWidget:  widget must be non-null");
    onGui([layout] { delete layout; });
}
