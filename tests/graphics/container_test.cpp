/*
 * Checks that a container's own record of its children stays in step with the Qt layout behind it,
 * for flow, border and grid layouts. Tests change the container through its public calls, then
 * compare its answers on counts, regions and parents with the items, stretches and margins Qt
 * holds. The flow and side region boxes examined here carry a stretch at each end, which items()
 * reports as nullptr, and alignment shows up as the values 0 or 99 on those two stretches. Layout
 * contents are read inside onGui, because Qt widgets belong to the GUI thread.
 */
#include "graphics/gcontainer.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/glabel.h"
#include "graphics/guitesting.h"

namespace {

// The cast is unchecked and relies on a GContainer's widget being an _Internal_QContainer, which
// is what offers layoutForRegion.
_Internal_QContainer* qtSide(const GContainer& container) {
    return static_cast<_Internal_QContainer*>(container.getWidget());
}

// Use only with flow containers. A grid's layout is a QGridLayout, and static_cast would not
// notice the difference.
QBoxLayout* flowBox(const GContainer& container) {
    return static_cast<QBoxLayout*>(container.getWidget()->layout());
}

// Meant for border containers, whose side regions are box layouts; this cast is unchecked too.
QBoxLayout* regionBox(const GContainer& container, GContainer::Region region) {
    return static_cast<QBoxLayout*>(qtSide(container)->layoutForRegion(region));
}

// The widgets of a layout, in item order, and nullptr for every stretch.
std::vector<QWidget*> items(QLayout* layout) {
    std::vector<QWidget*> result;
    // The result is filled by reference and returned right after, so onGui has to wait for the
    // lambda to finish.
    onGui([&] {
        for (int i = 0; i < layout->count(); i++) {
            result.push_back(layout->itemAt(i)->widget());
        }
    });
    return result;
}

// Looks at the left side alone, so an uneven margin would go unnoticed.
int leftMargin(QLayout* layout) {
    int margin = 0;
    onGui([&] { margin = layout->contentsMargins().left(); });
    return margin;
}

// Copies the pointers only; a std::vector can be compared with a braced list of expected children.
std::vector<GInteractor*> toStd(const Vector<GInteractor*>& interactors) {
    return std::vector<GInteractor*>(interactors.begin(), interactors.end());
}

// Lays a container out at the given size, as a window would.
void layOut(GContainer& container, int width, int height) {
    onGui([&] {
        container.getWidget()->resize(width, height);
        // Forces the geometry to be computed now. Resizing a widget that is not shown would
        // otherwise leave the children's positions pending.
        container.getWidget()->layout()->activate();
    });
}

// Labels to place; each test makes its own.
struct Labels {
    explicit Labels(int count) {
        for (int i = 0; i < count; i++) {
            labels.push_back(std::make_unique<GLabel>("label " + std::to_string(i)));
        }
    }
    // There is no range check, so the index must be below the count given to the constructor.
    GLabel& operator[](int i) { return *labels[i]; }
    QWidget* widget(int i) { return labels[i]->getWidget(); }

    // Holding pointers keeps each label's address fixed, which matters because containers and
    // expectations identify labels by address. The tests declare Labels after the container, so
    // labels are destroyed first, some of them while still inside it.
    std::vector<std::unique_ptr<GLabel>> labels;
};

// An interactor that never got a Qt widget.
class WidgetlessInteractor : public GInteractor {
public:
    std::string getType() const override { return "GWidgetless"; }
    QWidget* getWidget() const override { return nullptr; }
    _Internal_QWidget* getInternalWidget() const override { return nullptr; }
};

} // namespace

TEST(GContainerTest, PlacingIntoTheCenterReplacesWhatWasThere) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(2);
    container.addToRegion(&labels[0], GContainer::REGION_CENTER);
    // A word and an enum value can name the same region. The centre holds a single widget, so this
    // call pushes the first label out.
    container.addToRegion(&labels[1], "center");

    EXPECT_EQ(container.getInteractorCountByRegion(GContainer::REGION_CENTER), 1);
    EXPECT_EQ(container.getInteractorByRegion(0, GContainer::REGION_CENTER), &labels[1]);
    EXPECT_EQ(container.getInteractorCount(), 1);
    // The replaced label is fully detached: no container, no Qt parent, and hidden. It is not
    // deleted, as the Labels object still owns it.
    EXPECT_EQ(labels[0].getContainer(), nullptr);
    EXPECT_EQ(labels.widget(0)->parentWidget(), nullptr);
    EXPECT_FALSE(labels[0].isVisible());
    EXPECT_TRUE(container.regionContains(&labels[1], GContainer::REGION_CENTER));
    EXPECT_FALSE(container.contains(&labels[0]));
}

TEST(GContainerTest, StringToRegionTestsContainmentInOrder) {
    struct Case {
        std::string text;
        GContainer::Region region;
    };
    // Case and surrounding blanks do not matter. North and south words are tried before west and
    // east ones, so "northwest" gives north and "bottom-left" gives south. "lower-right" holds no
    // recognised vertical word and falls through to east. Without any match, as with an empty
    // text, the result is the centre.
    for (const Case& c : std::vector<Case>{{" Top ", GContainer::REGION_NORTH},
                                           {"northwest", GContainer::REGION_NORTH},
                                           {"topleft", GContainer::REGION_NORTH},
                                           {"bottom-left", GContainer::REGION_SOUTH},
                                           {"LEFT side", GContainer::REGION_WEST},
                                           {"lower-right", GContainer::REGION_EAST},
                                           {"", GContainer::REGION_CENTER},
                                           {"middle", GContainer::REGION_CENTER}}) {
        EXPECT_EQ(GContainer::stringToRegion(c.text), c.region) << c.text;
    }
}

TEST(GContainerTest, RemovingAChildTakesItOutOfItsRegion) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(2);
    container.addToRegion(&labels[0], GContainer::REGION_EAST);
    container.addToRegion(&labels[1], "east");
    // Side regions collect several widgets, unlike the centre.
    ASSERT_EQ(container.getInteractorCountByRegion("EAST"), 2);

    // Removal goes through the container and names no region, yet the region's own record must be
    // updated too.
    container.remove(&labels[0]);

    EXPECT_EQ(container.getInteractorCountByRegion(GContainer::REGION_EAST), 1);
    EXPECT_EQ(container.getInteractorCount(), 1);
    EXPECT_FALSE(container.regionContains(&labels[0], GContainer::REGION_EAST));
    EXPECT_TRUE(container.regionContains(&labels[1], GContainer::REGION_EAST));

    // With the first label gone, the second has moved down to index 0.
    container.removeFromRegion(0, GContainer::REGION_EAST);
    EXPECT_TRUE(container.isEmpty());
    // Both stretches outlive the last child, so a widget added later still lands between them.
    EXPECT_EQ(items(regionBox(container, GContainer::REGION_EAST)),
              (std::vector<QWidget*>{nullptr, nullptr}));
}

TEST(GContainerTest, RemoveByIndexDetachesExactlyThatChild) {
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL);
    Labels labels(3);
    for (int i = 0; i < 3; i++) {
        container.add(&labels[i]);
    }
    // Because of the leading stretch, child i sits at layout position i + 1.
    EXPECT_EQ(items(flowBox(container)),
              (std::vector<QWidget*>{nullptr, labels.widget(0), labels.widget(1), labels.widget(2),
                                     nullptr}));

    // Layout position 1 holds label 0, so without the shift by one this call would take out the
    // wrong widget.
    container.remove(1);

    EXPECT_FALSE(labels[1].isVisible());
    EXPECT_EQ(labels[1].getContainer(), nullptr);
    EXPECT_EQ(container.getInteractorCount(), 2);
    EXPECT_EQ(container.getInteractor(1), &labels[2]);
    EXPECT_EQ(items(flowBox(container)),
              (std::vector<QWidget*>{nullptr, labels.widget(0), labels.widget(2), nullptr}));
    // Two children remain, so index 2 is one past the end. A find result of 0 means that the
    // message begins with "Vector::", the prefix of the underlying collection's own error.
    EXPECT_EQ(messageOf([&] { container.remove(2); }).find("Vector::"), 0u);
}

TEST(GContainerTest, InsertPlacesBehindTheLeadingStretch) {
    GContainer container(GContainer::LAYOUT_FLOW_VERTICAL);
    Labels labels(5);
    for (int i = 0; i < 3; i++) {
        container.add(&labels[i]);
    }
    container.insert(0, &labels[3]);
    // After the first insert there are four children, so index 4 appends. The label must still go
    // before the trailing stretch.
    container.insert(4, &labels[4]);

    EXPECT_EQ(items(flowBox(container)),
              (std::vector<QWidget*>{nullptr, labels.widget(3), labels.widget(0), labels.widget(1),
                                     labels.widget(2), labels.widget(4), nullptr}));
    EXPECT_EQ(container.getInteractor(0), &labels[3]);
    EXPECT_EQ(container.getInteractorCount(), 5);
}

TEST(GContainerTest, LeftAlignedFlowKeepsChildrenAtTheLeftEdgeAfterAClear) {
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL);
    Labels labels(2);
    container.setHorizontalAlignment(HALIGN_LEFT);
    container.add(&labels[0]);
    layOut(container, 400, 50);
    // Nothing stretches in front of the label, so its x is just the container's margin.
    EXPECT_EQ(labels[0].getX(), GContainer::MARGIN_DEFAULT);

    container.clear();
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(labels[0].getContainer(), nullptr);
    // The alignment was set before the clear and is not set again, so this label reaches the same
    // x only if clearing preserves it.
    container.add(&labels[1]);
    layOut(container, 400, 50);
    EXPECT_EQ(labels[1].getX(), GContainer::MARGIN_DEFAULT);
    QBoxLayout* box = flowBox(container);
    onGui([box] {
        // Left alignment is a leading stretch of 0 and a trailing one of 99, which sends all spare
        // width to the right.
        EXPECT_EQ(box->stretch(0), 0);
        EXPECT_EQ(box->stretch(box->count() - 1), 99);
    });
}

TEST(GContainerTest, SideRegionsHaveAMarginOnlyWhileTheyHoldWidgets) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(2);
    QBoxLayout* south = regionBox(container, GContainer::REGION_SOUTH);
    // An empty side region has no margin and so takes no room; the first widget raises it to 5.
    EXPECT_EQ(leftMargin(south), 0);
    container.addToRegion(&labels[0], GContainer::REGION_SOUTH);
    EXPECT_EQ(leftMargin(south), 5);

    container.clearRegion(GContainer::REGION_SOUTH);
    EXPECT_EQ(leftMargin(south), 0);
    EXPECT_EQ(container.getInteractorCountByRegion(GContainer::REGION_SOUTH), 0);
    EXPECT_FALSE(labels[0].isVisible());

    container.addToRegion(&labels[1], GContainer::REGION_SOUTH);
    EXPECT_EQ(leftMargin(south), 5);
    EXPECT_EQ(items(south), (std::vector<QWidget*>{nullptr, labels.widget(1), nullptr}));
    onGui([south] {
        // Equal stretches at both ends centre the label. They must be back in place after the
        // region was cleared and filled again.
        EXPECT_EQ(south->stretch(0), 99);
        EXPECT_EQ(south->stretch(2), 99);
    });

    // A region can be emptied by clearRegion, by removeFromRegion or by remove on the container,
    // and each way has to bring the margin back to 0.
    container.removeFromRegion(&labels[1], GContainer::REGION_SOUTH);
    EXPECT_EQ(leftMargin(south), 0);
    container.addToRegion(&labels[0], GContainer::REGION_SOUTH);
    container.remove(&labels[0]);
    EXPECT_EQ(leftMargin(south), 0);
}

TEST(GContainerTest, GridAddFillsRowByRowAndFollowsAddToGrid) {
    GContainer grid(GContainer::LAYOUT_GRID, 3, 3);
    Labels labels(6);
    for (int i = 0; i < 4; i++) {
        grid.add(&labels[i]);
    }
    // The four adds fill (0,0) to (0,2) and then (1,0). Placing a label by hand at (2,1) moves the
    // fill position along, so the next add goes to (2,2) and not to the free cell (1,1).
    grid.addToGrid(&labels[4], 2, 1, 1, 1);
    grid.add(&labels[5]);

    auto* layout = static_cast<QGridLayout*>(grid.getWidget()->layout());
    auto cell = [layout](QWidget* widget) {
        // Row and column start at -1, which matches no expected cell.
        int row = -1, col = -1, rowSpan = 0, colSpan = 0;
        onGui([&] {
            layout->getItemPosition(layout->indexOf(widget), &row, &col, &rowSpan, &colSpan);
        });
        return std::make_pair(row, col);
    };
    EXPECT_EQ(cell(labels.widget(0)), std::make_pair(0, 0));
    EXPECT_EQ(cell(labels.widget(2)), std::make_pair(0, 2));
    EXPECT_EQ(cell(labels.widget(3)), std::make_pair(1, 0));
    EXPECT_EQ(cell(labels.widget(4)), std::make_pair(2, 1));
    EXPECT_EQ(cell(labels.widget(5)), std::make_pair(2, 2));
    EXPECT_EQ(grid.getInteractorCount(), 6);
    EXPECT_EQ(grid.getLayout(), GContainer::LAYOUT_GRID);
    EXPECT_EQ(qtSide(grid)->objectName().toStdString(),
              "_Internal_QContainer_" + std::to_string(grid.getID()));

    labels[4].setVisible(false);
    EXPECT_FALSE(labels[4].isVisible());
    labels[4].setVisible(true);
    // The grid itself is not shown, and Qt's isVisible() is false below a hidden ancestor.
    // isVisibleTo asks instead whether the label would appear if the grid did.
    EXPECT_TRUE(labels[4].getWidget()->isVisibleTo(grid.getWidget()));
}

TEST(GContainerTest, GridWithoutColumnsPutsEveryChildInTheFirstCell) {
    // No grid size is given, so the fill position never advances and both labels share cell (0,0).
    GContainer grid(GContainer::LAYOUT_GRID);
    Labels labels(2);
    grid.add(&labels[0]);
    grid.add(&labels[1]);
    auto* layout = static_cast<QGridLayout*>(grid.getWidget()->layout());
    onGui([&] {
        int row, col, rowSpan, colSpan;
        layout->getItemPosition(layout->indexOf(labels.widget(1)), &row, &col, &rowSpan, &colSpan);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(col, 0);
    });
}

TEST(GContainerTest, PaddingIsTheContentsMargins) {
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL);
    // The order is top, right, bottom, left. getPadding returns their average, here (1 + 2 + 3 +
    // 4) / 4 = 2.5.
    container.setPadding(1, 2, 3, 4);
    EXPECT_EQ(container.getPadding(), 2.5);
    EXPECT_EQ(container.getPaddingTop(), 1);
    EXPECT_EQ(container.getPaddingRight(), 2);
    EXPECT_EQ(container.getPaddingBottom(), 3);
    EXPECT_EQ(container.getPaddingLeft(), 4);
    // With two values, the first is used for the top and the second for the left.
    container.setPadding(6, 7);
    EXPECT_EQ(container.getPaddingTop(), 6);
    EXPECT_EQ(container.getPaddingLeft(), 7);
}

TEST(GContainerTest, MarginAndSpacingHaveDefaultsAndChange) {
    GContainer container(GContainer::LAYOUT_FLOW_VERTICAL);
    EXPECT_EQ(container.getMargin(), GContainer::MARGIN_DEFAULT);
    EXPECT_EQ(container.getSpacing(), GContainer::SPACING_DEFAULT);
    // Fractions are cut off, not rounded: 11.7 becomes 11 and 3.2 becomes 3.
    container.setMargin(11.7);
    container.setSpacing(3.2);
    EXPECT_EQ(container.getMargin(), 11);
    EXPECT_EQ(container.getSpacing(), 3);
    EXPECT_EQ(leftMargin(flowBox(container)), 11);
    onGui([&] { EXPECT_EQ(flowBox(container)->spacing(), 3); });
}

TEST(GContainerTest, DescendantsComeDepthFirstParentsBeforeChildren) {
    GContainer outer(GContainer::LAYOUT_FLOW_HORIZONTAL);
    GContainer inner(GContainer::LAYOUT_FLOW_VERTICAL);
    Labels labels(3);
    outer.add(&labels[0]);
    inner.add(&labels[1]);
    inner.add(&labels[2]);
    // The inner container joins after its own labels were added, but it is still listed before
    // them, as the order follows the tree and not the time of adding.
    outer.add(&inner);

    using List = std::vector<GInteractor*>;
    // The type filter ignores case. It leaves the inner container out of the result but still
    // descends into it, so labels 1 and 2 are found. "*" and no argument both select every type.
    EXPECT_EQ(toStd(outer.getDescendents("glabel")), (List{&labels[0], &labels[1], &labels[2]}));
    EXPECT_EQ(toStd(outer.getDescendents("*")), (List{&labels[0], &inner, &labels[1], &labels[2]}));
    EXPECT_EQ(toStd(outer.getDescendents()), (List{&labels[0], &inner, &labels[1], &labels[2]}));
}

TEST(GContainerTest, OnlyBorderContainersHaveRegionSizes) {
    GContainer flow(GContainer::LAYOUT_FLOW_HORIZONTAL);
    // Asking a flow container for a region size gives zero instead of an error.
    EXPECT_EQ(flow.getRegionSize(GContainer::REGION_NORTH), GDimension(0, 0));

    GContainer border(GContainer::LAYOUT_BORDER);
    Labels labels(1);
    border.addToRegion(&labels[0], "north");
    // Region sizes come from the laid-out geometry, so this has to run first. North then spans the
    // full width of 300, while its height depends on the label's font and is only checked to be
    // positive.
    layOut(border, 300, 200);
    EXPECT_EQ(border.getRegionWidth("north"), 300);
    EXPECT_GT(border.getRegionHeight(GContainer::REGION_NORTH), 0);
}

TEST(GContainerTest, RegionStretchMakesWidgetsFillTheRegion) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(2);
    container.addToRegion(&labels[0], GContainer::REGION_WEST);
    container.addToRegion(&labels[1], GContainer::REGION_NORTH);

    container.setRegionAlignment(GContainer::REGION_WEST, HALIGN_STRETCH, VALIGN_STRETCH);
    // Only the vertical direction is set for north, so only the vertical policy of its label is
    // checked below.
    container.setRegionVerticalAlignment(GContainer::REGION_NORTH, VALIGN_STRETCH);

    QBoxLayout* west = regionBox(container, GContainer::REGION_WEST);
    onGui([&] {
        // Stretching sets both end stretches to 0 and makes the widget's size policy expanding, so
        // the widget takes the room itself. Item 1 is the label, right behind the leading stretch.
        EXPECT_EQ(west->stretch(0), 0);
        EXPECT_EQ(west->stretch(west->count() - 1), 0);
        EXPECT_TRUE(west->itemAt(1)->alignment() & Qt::AlignJustify);
        EXPECT_EQ(labels.widget(0)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(labels.widget(1)->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    });
}

TEST(GContainerTest, RegionAlignmentByWords) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(1);
    container.addToRegion(&labels[0], GContainer::REGION_NORTH);
    container.setRegionAlignment("north", "left");
    QBoxLayout* north = regionBox(container, GContainer::REGION_NORTH);
    onGui([&] {
        EXPECT_EQ(north->stretch(0), 0);
        EXPECT_EQ(north->stretch(north->count() - 1), 99);
    });
    // "top" names the same region as "north", and "right" swaps the two stretch values that "left"
    // had set.
    container.setRegionHorizontalAlignment("top", "right");
    onGui([&] {
        EXPECT_EQ(north->stretch(0), 99);
        EXPECT_EQ(north->stretch(north->count() - 1), 0);
    });
}

TEST(GContainerTest, APreferredSizeMakesTheHintTheComputedSize) {
    GContainer container(GContainer::LAYOUT_BORDER);
    Labels labels(1);
    container.addToRegion(&labels[0], GContainer::REGION_CENTER);
    labels[0].setPreferredSize(120, 40);
    // These numbers do not come back: the hint and getPreferredSize both report 120 by 40, the
    // size computed from the centre label.
    container.setPreferredSize(999, 999);
    QSize hint;
    onGui([&] { hint = container.getWidget()->sizeHint(); });
    EXPECT_EQ(hint, QSize(120, 40));
    EXPECT_EQ(container.getPreferredSize(), GDimension(120, 40));
}

TEST(GContainerTest, MisuseIsReportedToTheCaller) {
    // With LAYOUT_NONE there is nowhere to put a child, so add raises an error.
    GContainer none(GContainer::LAYOUT_NONE);
    GContainer flow(GContainer::LAYOUT_FLOW_HORIZONTAL);
    Labels labels(1);
    EXPECT_EQ(messageOf([&] { none.add(&labels[0]); }), "GContainer::add: no layout has been set");
    EXPECT_EQ(messageOf([&] { flow.add(nullptr); }), "GContainer::add:  value must be non-null");
    EXPECT_EQ(messageOf([&] { flow.addToRegion(nullptr, "east"); }),
              "GContainer::addToRegion:  value must be non-null");
    EXPECT_EQ(messageOf([&] { flow.remove(nullptr); }),
              "GContainer::remove:  value must be non-null");
    EXPECT_EQ(
        messageOf([&] { flow.getInteractorByRegion(0, GContainer::REGION_EAST); }).find("Vector::"),
        0u);

    WidgetlessInteractor widgetless;
    // An interactor without a Qt widget is skipped silently, whereas a null pointer raises an
    // error. contains(nullptr) simply answers false, unlike add and remove.
    EXPECT_EQ(messageOf([&] { flow.add(&widgetless); }), PASSED);
    EXPECT_TRUE(flow.isEmpty());
    EXPECT_FALSE(flow.contains(nullptr));
}

TEST(GContainerTest, QtSideRejectsANullOwner) {
    std::string message;
    onGui([&message] {
        // messageOf runs inside the GUI thread call, so the error is caught there and only its
        // text crosses to the test. The constructor throws, so the language releases the memory
        // taken by new and nothing is left to delete.
        message = messageOf([] { new _Internal_QContainer(nullptr, GContainer::LAYOUT_GRID); });
    });
    EXPECT_EQ(message, "_Internal_QContainer::constructor:  value must be non-null");
}
