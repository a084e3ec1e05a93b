// The container's Qt side: the Qt layouts of each layout type and the placing of the
// children's widgets in them, on the GUI thread.
#include "graphics/gcontainer.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QSizePolicy>
#include <algorithm>

#include "graphics/glayout.h"
#include "system/error.h"

namespace {

// Qt shares surplus space in proportion to these factors, so two end stretches of 99 split it
// evenly, while 99 against 0 gives it to one end.
const int FLOW_STRETCH = 99;
const int CENTER_STRETCH = 999;

bool isSide(GContainer::Region region) {
    return region != GContainer::REGION_CENTER;
}

} // namespace

_Internal_QContainer::_Internal_QContainer(GContainer* gcontainer, GContainer::Layout layoutType,
                                           QWidget* parent)
    : InteractorWidget(gcontainer, "_Internal_QContainer", parent),
      _layoutType(GContainer::LAYOUT_NONE), _halign(HALIGN_CENTER), _valign(VALIGN_MIDDLE),
      _margin(GContainer::MARGIN_DEFAULT), _spacing(GContainer::SPACING_DEFAULT), _cols(0),
      _currentIndex(-1), _overallLayout(nullptr), _northLayout(nullptr), _southLayout(nullptr),
      _westLayout(nullptr), _eastLayout(nullptr), _centerLayout(nullptr), _middleLayout(nullptr) {
    setLayoutType(layoutType);
    if (layout()) {
        setSpacing(GContainer::SPACING_DEFAULT);
    }
}

// Delegates with LAYOUT_NONE, since a delegating constructor cannot initialize members itself,
// then stores the column count and switches to a grid. The row count is not needed: QGridLayout
// grows as cells are filled.
_Internal_QContainer::_Internal_QContainer(GContainer* gcontainer, int /*rows*/, int cols,
                                           QWidget* parent)
    : _Internal_QContainer(gcontainer, GContainer::LAYOUT_NONE, parent) {
    _cols = cols;
    setLayoutType(GContainer::LAYOUT_GRID);
    // The grid branch of setLayoutType sets neither margin nor spacing, so both are applied here
    // once the layout exists.
    setMargin(GContainer::MARGIN_DEFAULT);
    setSpacing(GContainer::SPACING_DEFAULT);
}

bool _Internal_QContainer::isBorder() const {
    return _layoutType == GContainer::LAYOUT_BORDER;
}

bool _Internal_QContainer::isFlow() const {
    return _layoutType == GContainer::LAYOUT_FLOW_HORIZONTAL ||
           _layoutType == GContainer::LAYOUT_FLOW_VERTICAL;
}

QBoxLayout* _Internal_QContainer::flowBox() const {
    return isFlow() ? static_cast<QBoxLayout*>(layout()) : nullptr;
}

// The box pointers stay null until setLayoutType builds the border layout, so the methods that
// dereference the result test isBorder first. A value outside the four sides maps to the center.
QBoxLayout* _Internal_QContainer::boxForRegion(GContainer::Region region) const {
    switch (region) {
    case GContainer::REGION_NORTH:
        return _northLayout;
    case GContainer::REGION_SOUTH:
        return _southLayout;
    case GContainer::REGION_WEST:
        return _westLayout;
    case GContainer::REGION_EAST:
        return _eastLayout;
    default:
        return _centerLayout;
    }
}

QLayout* _Internal_QContainer::layoutForRegion(GContainer::Region region) const {
    return boxForRegion(region);
}

// The box has no parent yet; the later addLayout or setLayout call takes ownership of it. Margins
// are zeroed because an outermost Qt layout otherwise takes them from the widget style.
QBoxLayout* _Internal_QContainer::makeBox(bool horizontal, const char* name, int spacing) {
    QBoxLayout* box = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                 : static_cast<QBoxLayout*>(new QVBoxLayout);
    box->setObjectName(QString::fromStdString(name + std::to_string(owner()->getID())));
    box->setSpacing(spacing);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Builds the Qt layout for a type and puts in the stretches that the other methods count on. A
// value outside the enum's range becomes a horizontal flow.
void _Internal_QContainer::setLayoutType(GContainer::Layout layoutType) {
    if (layoutType == _layoutType) {
        return;
    }
    if (layoutType < GContainer::LAYOUT_NONE || layoutType > GContainer::LAYOUT_GRID) {
        layoutType = GContainer::LAYOUT_FLOW_HORIZONTAL;
    }
    // Set before building, because the alignment calls further down branch on _layoutType; with
    // the old value, setRegionAlignment would treat the new border container as a non-border one.
    _layoutType = layoutType;

    if (layoutType == GContainer::LAYOUT_GRID) {
        setLayout(new QGridLayout);
        return;
    }

    if (layoutType == GContainer::LAYOUT_BORDER) {
        // The outer column stacks north, the middle row and south, and the middle row holds west,
        // center and east. North and south run horizontally, west and east vertically, so the
        // direction of a side's box decides which alignment its stretches control.
        _overallLayout = makeBox(false, "_overallLayout_", 0);
        _northLayout = makeBox(true, "_northLayout_", _spacing);
        _southLayout = makeBox(true, "_southLayout_", _spacing);
        _westLayout = makeBox(false, "_westLayout_", _spacing);
        _eastLayout = makeBox(false, "_eastLayout_", _spacing);
        _centerLayout = makeBox(true, "_centerLayout_", 0);
        _middleLayout = makeBox(true, "_middleLayout_", 0);
        // Two stretches mark an empty side: new widgets go between them, and fixMargin takes a
        // count above 2 to mean that the side is in use.
        for (QBoxLayout* side : {_northLayout, _southLayout, _westLayout, _eastLayout}) {
            side->addStretch(FLOW_STRETCH);
            side->addStretch(FLOW_STRETCH);
        }
        _centerLayout->addStretch(CENTER_STRETCH);
        _overallLayout->addLayout(_northLayout, 0);
        _overallLayout->addLayout(_middleLayout, FLOW_STRETCH);
        _overallLayout->addLayout(_southLayout, 0);
        _middleLayout->addLayout(_westLayout, 0);
        _middleLayout->addLayout(_centerLayout, FLOW_STRETCH);
        _middleLayout->addLayout(_eastLayout, 0);
        setLayout(_overallLayout);
        // These calls also record the alignments that fixAlignment and clearRegion read later. The
        // center gets no entry, so a center widget has no alignment flags and Qt lets it fill its
        // cell until an alignment is set.
        setRegionAlignment(GContainer::REGION_NORTH, HALIGN_CENTER, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_SOUTH, HALIGN_CENTER, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_WEST, HALIGN_LEFT, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_EAST, HALIGN_LEFT, VALIGN_MIDDLE);
        return;
    }

    if (layoutType == GContainer::LAYOUT_NONE) {
        return;
    }
    QBoxLayout* box = layoutType == GContainer::LAYOUT_FLOW_VERTICAL
                          ? static_cast<QBoxLayout*>(new QVBoxLayout)
                          : static_cast<QBoxLayout*>(new QHBoxLayout);
    box->setSpacing(getSpacing());
    box->setContentsMargins(getMargin(), getMargin(), getMargin(), getMargin());
    box->addStretch(FLOW_STRETCH);
    box->addStretch(FLOW_STRETCH);
    setLayout(box);
    // Replays the stored alignments: along the flow they decide the stretch factors, across it
    // they are set on widgets. This has to follow setLayout, because flowBox and alignWidgets work
    // on layout().
    setHorizontalAlignment(getHorizontalAlignment());
    setVerticalAlignment(getVerticalAlignment());
}

QSize _Internal_QContainer::getPreferredSize() const {
    if (!isBorder()) {
        // Qt's own hint: the size hint of this widget asks this function.
        return layout() ? layout()->sizeHint()
                        : QWidget::sizeHint(); // NOLINT(bugprone-parent-virtual-call)
    }
    QSize north = GLayout::getProperSize(_northLayout);
    QSize south = GLayout::getProperSize(_southLayout);
    QSize west = GLayout::getProperSize(_westLayout);
    QSize east = GLayout::getProperSize(_eastLayout);
    QSize center(0, 0);
    // The center's first item is a stretch until a widget is added, and widget() is null for it,
    // so an empty center counts as 0 by 0.
    QWidget* centerWidget =
        _centerLayout->count() > 0 ? _centerLayout->itemAt(0)->widget() : nullptr;
    if (centerWidget) {
        // The widget itself is asked, because a layout item reports a zero hint for a widget with
        // the Ignored policy that addToRegion sets.
        center = GLayout::getPreferredSize(centerWidget);
    }
    return QSize(center.width() + west.width() + east.width(),
                 center.height() + north.height() + south.height());
}

// A border container at this size gives its center at least `center` and
// every side region its size hint. Other layouts have no center.
QSize _Internal_QContainer::getSizeAroundCenter(const QSize& center) const {
    if (!isBorder()) {
        return QSize(0, 0);
    }
    QSize north = _northLayout->sizeHint();
    QSize south = _southLayout->sizeHint();
    QSize west = _westLayout->sizeHint();
    QSize east = _eastLayout->sizeHint();
    // With center 300x200, west 50x80, north 400x30 and the others 0x0, the width is max(350, 400,
    // 0) = 400 and the height 30 + 200 + 0 = 230. Contents margins of 10 on each edge then make it
    // 420x250.
    int width =
        std::max({west.width() + center.width() + east.width(), north.width(), south.width()});
    int height =
        north.height() + std::max({center.height(), west.height(), east.height()}) + south.height();
    QMargins padding = contentsMargins();
    return QSize(width + padding.left() + padding.right(),
                 height + padding.top() + padding.bottom());
}

// Under a border this hands over to addToRegion, which calls back here only when the container is
// not a border, so the two cannot loop. The insert, remove and clear pairs are split on isBorder
// in the same way.
void _Internal_QContainer::add(QWidget* widget) {
    switch (_layoutType) {
    case GContainer::LAYOUT_NONE:
        error("GContainer::add: no layout has been set");
    case GContainer::LAYOUT_BORDER:
        addToRegion(widget, GContainer::REGION_CENTER);
        return;
    case GContainer::LAYOUT_GRID: {
        // _currentIndex holds the last cell used and starts at -1, so the first widget lands in
        // cell 0. With 3 columns the fifth widget has index 4 and goes to row 1, column 1. The
        // test on _cols avoids a division by zero.
        _currentIndex++;
        int row = _cols > 0 ? _currentIndex / _cols : 0;
        int col = _cols > 0 ? _currentIndex % _cols : 0;
        static_cast<QGridLayout*>(layout())->addWidget(widget, row, col);
        break;
    }
    default:
        // Goes just before the trailing stretch: an empty flow has count 2, so the first widget is
        // inserted at 1, between the two stretches.
        flowBox()->insertWidget(flowBox()->count() - 1, widget);
        break;
    }
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::addToGrid(QWidget* widget, int row, int col, int rowspan, int colspan) {
    if (_layoutType != GContainer::LAYOUT_GRID) {
        add(widget);
        return;
    }
    static_cast<QGridLayout*>(layout())->addWidget(widget, row, col, rowspan, colspan);
    // Lets a later add carry on from this cell: with 3 columns, row 1 and column 0 give index 3,
    // and the next widget goes to index 4, row 1, column 1.
    _currentIndex = row * _cols + col;
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::addToRegion(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        add(widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_CENTER) {
        GLayout::clearLayout(_centerLayout);
        // Ignored tells Qt to disregard the widget's size hint, so a large center widget does not
        // press on the sides and takes the space they leave.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        policy.setHorizontalStretch(CENTER_STRETCH);
        policy.setVerticalStretch(CENTER_STRETCH);
        widget->setSizePolicy(policy);
        _centerLayout->addWidget(widget, CENTER_STRETCH);
    } else {
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        box->insertWidget(box->count() - 1, widget);
    }
    widget->show();
    // Order matters: setAlignment finds the widget by searching the box, and fixMargin counts the
    // box's items, so both have to follow the insertion.
    fixAlignment(widget, region);
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::insert(int index, QWidget* widget) {
    if (isBorder()) {
        insertToRegion(index, widget, GContainer::REGION_CENTER);
        return;
    }
    if (_layoutType == GContainer::LAYOUT_GRID) {
        int row = _cols > 0 ? index / _cols : 0;
        int col = _cols > 0 ? index % _cols : 0;
        static_cast<QGridLayout*>(layout())->addWidget(widget, row, col);
    } else if (flowBox()) {
        // One is added to skip the leading stretch, so index 0 becomes position 1 of the box.
        flowBox()->insertWidget(index + 1, widget);
    } else {
        return;
    }
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::insertToRegion(int index, QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        insert(index, widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_CENTER) {
        // The center holds one widget at a time, so its box is cleared first and the index plays
        // no part.
        GLayout::clearLayout(_centerLayout);
        _centerLayout->addWidget(widget);
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        box->insertWidget(index + 1, widget);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    widget->show();
    fixAlignment(widget, region);
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::fixAlignment(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        return;
    }
    bool hasH = _regionHalign.containsKey(region);
    bool hasV = _regionValign.containsKey(region);
    // setAlignment replaces both axes at once, so the horizontal and vertical flags are combined
    // before the call.
    Qt::Alignment flags;
    if (hasH) {
        flags |= toQtAlignment(_regionHalign.get(region));
    }
    if (hasV) {
        flags |= toQtAlignment(_regionValign.get(region));
    }
    if (hasH || hasV) {
        boxForRegion(region)->setAlignment(widget, flags);
    }
}

// A side region's box has its two stretches; any more items are widgets.
void _Internal_QContainer::fixMargin(QLayout* layout, bool hasStretch) {
    if (!hasStretch || !layout) {
        return;
    }
    // One widget between the stretches makes 3 items and turns the margin on; back at 2 items it
    // drops to 0, so an empty side takes up no room.
    int margin = layout->count() > 2 ? _margin : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    GLayout::invalidateLayout(layout);
}

// A border container keeps no record of which region holds a widget, so each of the five is tried;
// a region without it just has its margin refreshed.
void _Internal_QContainer::remove(QWidget* widget) {
    if (isBorder()) {
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_WEST, GContainer::REGION_EAST}) {
            removeFromRegion(widget, region);
        }
        return;
    }
    if (layout()) {
        layout()->removeWidget(widget);
        GLayout::forceUpdate(this);
    }
}

void _Internal_QContainer::removeFromRegion(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        remove(widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    bool held = GLayout::contains(box, widget);
    if (held) {
        // Taking a widget out of a layout leaves it a child of its parent, still drawn at its old
        // place, so it is hidden first.
        widget->hide();
        box->removeWidget(widget);
        box->update();
    }
    // A child that GContainer detached has left the box already; an emptied
    // side region must still lose its margin.
    fixMargin(box, isSide(region));
    if (held) {
        GLayout::forceUpdate(this);
    }
}

// Hides and takes out the widget at widgetIndex, counting widgets only.
void _Internal_QContainer::removeWidgetAt(QLayout* layout, int widgetIndex) {
    if (!layout) {
        return;
    }
    int seen = 0;
    for (int i = 0; i < layout->count(); i++) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        // Compares before incrementing. For stretch, A, B, stretch and index 1, the stretch is
        // skipped, A sees 0 and B sees 1, so B is taken out. A negative or too large index removes
        // nothing.
        if (seen++ == widgetIndex) {
            widget->hide();
            layout->removeWidget(widget);
            GLayout::invalidateLayout(layout);
            return;
        }
    }
}

void _Internal_QContainer::remove(int index) {
    if (isBorder()) {
        removeFromRegion(index, GContainer::REGION_CENTER);
        return;
    }
    removeWidgetAt(layout(), index);
}

void _Internal_QContainer::removeFromRegion(int index, GContainer::Region region) {
    if (!isBorder()) {
        remove(index);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    removeWidgetAt(box, index);
    fixMargin(box, isSide(region));
}

void _Internal_QContainer::clear() {
    if (isBorder()) {
        for (GContainer::Region region :
             {GContainer::REGION_NORTH, GContainer::REGION_SOUTH, GContainer::REGION_WEST,
              GContainer::REGION_EAST, GContainer::REGION_CENTER}) {
            clearRegion(region);
        }
        return;
    }
    GLayout::clearLayout(layout());
    _currentIndex = -1;
    // Puts the end stretches back, by way of replaceEndStretches, if clearing emptied a flow box;
    // add depends on a trailing stretch being there.
    setHorizontalAlignment(getHorizontalAlignment());
    setVerticalAlignment(getVerticalAlignment());
}

void _Internal_QContainer::clearRegion(GContainer::Region region) {
    if (!isBorder()) {
        clear();
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    GLayout::clearLayout(box);
    // Applying the recorded alignment again restores a side's two stretches, which has to happen
    // before fixMargin counts items. The sides have had records since the border layout was built;
    // the center has one once an alignment was set for it.
    if (_regionHalign.containsKey(region)) {
        setRegionHorizontalAlignment(region, _regionHalign.get(region));
    }
    if (_regionValign.containsKey(region)) {
        setRegionVerticalAlignment(region, _regionValign.get(region));
    }
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

bool _Internal_QContainer::contains(QWidget* widget) const {
    if (!isBorder()) {
        return GLayout::contains(layout(), widget);
    }
    for (QLayout* box : {static_cast<QLayout*>(_northLayout), static_cast<QLayout*>(_southLayout),
                         static_cast<QLayout*>(_westLayout), static_cast<QLayout*>(_eastLayout),
                         static_cast<QLayout*>(_centerLayout)}) {
        if (GLayout::contains(box, widget)) {
            return true;
        }
    }
    return false;
}

bool _Internal_QContainer::regionContains(QWidget* widget, GContainer::Region region) const {
    if (!isBorder()) {
        return contains(widget);
    }
    return GLayout::contains(boxForRegion(region), widget);
}

HorizontalAlignment _Internal_QContainer::getHorizontalAlignment() const {
    return _halign;
}

VerticalAlignment _Internal_QContainer::getVerticalAlignment() const {
    return _valign;
}

GContainer::Layout _Internal_QContainer::getLayoutType() const {
    return _layoutType;
}

int _Internal_QContainer::getMargin() const {
    return _margin;
}

QLayout* _Internal_QContainer::getQLayout() const {
    return layout();
}

int _Internal_QContainer::getSpacing() const {
    return _spacing;
}

bool _Internal_QContainer::isRegionStretch(GContainer::Region region) const {
    return _regionStretch.get(region);
}

void _Internal_QContainer::setRegionStretch(GContainer::Region region, bool stretch) {
    _regionStretch.put(region, stretch);
}

void _Internal_QContainer::alignWidgets(QLayout* layout, int first, int last,
                                        Qt::Alignment alignment) {
    // last is inclusive. Flow callers pass 1 to count - 2 to leave out the end stretches; with no
    // widgets that is 1 to 0, and the loop does not run.
    for (int i = first; i <= last && i < layout->count(); i++) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget) {
            layout->setAlignment(widget, alignment);
        }
    }
}

// Swaps the stretches at both ends of a box for ones of the given factors.
void _Internal_QContainer::replaceEndStretches(QBoxLayout* box, int leading, int trailing) {
    // With two or more items, the first and last must be stretches; a widget there would drop out
    // of the layout. takeAt hands over ownership, hence the delete. An empty box skips this and
    // just gains its two stretches.
    if (box->count() > 1) {
        delete box->takeAt(box->count() - 1);
        delete box->takeAt(0);
    }
    box->insertStretch(0, leading);
    box->addStretch(trailing);
}

// The stored value is replayed when a flow layout is built or cleared. For a border it overwrites
// the alignment of all five regions, replacing what was set for single ones.
void _Internal_QContainer::setHorizontalAlignment(HorizontalAlignment halign) {
    _halign = halign;
    switch (_layoutType) {
    case GContainer::LAYOUT_FLOW_HORIZONTAL:
        // The end named by the alignment gets factor 0, so the other end's stretch takes the
        // surplus: left gives 0 and 99, right 99 and 0, and other values 99 and 99.
        replaceEndStretches(flowBox(), halign == HALIGN_LEFT ? 0 : FLOW_STRETCH,
                            halign == HALIGN_RIGHT ? 0 : FLOW_STRETCH);
        break;
    case GContainer::LAYOUT_FLOW_VERTICAL:
        alignWidgets(layout(), 1, layout()->count() - 2, toQtAlignment(halign));
        break;
    case GContainer::LAYOUT_BORDER:
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_EAST, GContainer::REGION_WEST}) {
            setRegionHorizontalAlignment(region, halign);
        }
        break;
    case GContainer::LAYOUT_GRID:
        alignWidgets(layout(), 0, layout()->count() - 1, toQtAlignment(halign));
        break;
    default:
        break;
    }
}

void _Internal_QContainer::setVerticalAlignment(VerticalAlignment valign) {
    _valign = valign;
    switch (_layoutType) {
    case GContainer::LAYOUT_FLOW_HORIZONTAL:
        // Across the flow the stretches have no effect, so the alignment is set on the widgets
        // between them.
        alignWidgets(layout(), 1, layout()->count() - 2, toQtAlignment(valign));
        break;
    case GContainer::LAYOUT_FLOW_VERTICAL:
        replaceEndStretches(flowBox(), valign == VALIGN_TOP ? 0 : FLOW_STRETCH,
                            valign == VALIGN_BOTTOM ? 0 : FLOW_STRETCH);
        break;
    case GContainer::LAYOUT_BORDER:
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_EAST, GContainer::REGION_WEST}) {
            setRegionVerticalAlignment(region, valign);
        }
        break;
    case GContainer::LAYOUT_GRID:
        alignWidgets(layout(), 0, layout()->count() - 1, toQtAlignment(valign));
        break;
    default:
        break;
    }
}

void _Internal_QContainer::setRegionAlignment(GContainer::Region region, HorizontalAlignment halign,
                                              VerticalAlignment valign) {
    setRegionHorizontalAlignment(region, halign);
    setRegionVerticalAlignment(region, valign);
}

void _Internal_QContainer::setRegionHorizontalAlignment(GContainer::Region region,
                                                        HorizontalAlignment halign) {
    _regionHalign.put(region, halign);
    if (!isBorder()) {
        setHorizontalAlignment(halign);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_NORTH || region == GContainer::REGION_SOUTH) {
        // A value other than left, center or right gives both ends factor 0, so the stretches
        // claim no surplus and leave the width to the widgets.
        replaceEndStretches(box,
                            halign == HALIGN_CENTER || halign == HALIGN_RIGHT ? FLOW_STRETCH : 0,
                            halign == HALIGN_LEFT || halign == HALIGN_CENTER ? FLOW_STRETCH : 0);
    } else {
        Qt::Alignment flags = toQtAlignment(halign);
        QSizePolicy::Policy policy =
            (flags & Qt::AlignJustify) ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        for (int i = 0; i < box->count(); i++) {
            QWidget* widget = box->itemAt(i)->widget();
            if (widget) {
                box->setAlignment(widget, flags);
                widget->setSizePolicy(policy, widget->sizePolicy().verticalPolicy());
            }
        }
    }
    box->update();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::setRegionVerticalAlignment(GContainer::Region region,
                                                      VerticalAlignment valign) {
    _regionValign.put(region, valign);
    if (!isBorder()) {
        setVerticalAlignment(valign);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    // West and east are vertical boxes, so their stretches do the vertical alignment: top gives 0
    // and 99, bottom 99 and 0, middle 99 and 99. VALIGN_STRETCH gives 0 and 0, which leaves the
    // height to the widgets.
    if (region == GContainer::REGION_WEST || region == GContainer::REGION_EAST) {
        replaceEndStretches(box,
                            valign == VALIGN_MIDDLE || valign == VALIGN_BOTTOM ? FLOW_STRETCH : 0,
                            valign == VALIGN_TOP || valign == VALIGN_MIDDLE ? FLOW_STRETCH : 0);
    } else {
        Qt::Alignment flags = toQtAlignment(valign);
        QSizePolicy::Policy policy =
            valign == VALIGN_STRETCH ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        for (int i = 0; i < box->count(); i++) {
            QWidget* widget = box->itemAt(i)->widget();
            if (widget) {
                box->setAlignment(widget, flags);
                widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), policy);
            }
        }
    }
    box->update();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::setMargin(int margin) {
    // Stored even without a layout, because setLayoutType reads it when it builds a flow box
    // later.
    _margin = margin;
    if (!layout()) {
        return;
    }
    if (isBorder()) {
        for (QLayout* side :
             {static_cast<QLayout*>(_northLayout), static_cast<QLayout*>(_southLayout),
              static_cast<QLayout*>(_westLayout), static_cast<QLayout*>(_eastLayout)}) {
            fixMargin(side, true);
        }
        return;
    }
    layout()->setContentsMargins(margin, margin, margin, margin);
}

void _Internal_QContainer::setSpacing(int spacing) {
    _spacing = spacing;
    if (!layout()) {
        return;
    }
    if (isBorder()) {
        // The outer column and the middle row are left at 0, so spacing puts no gap between the
        // regions.
        for (QBoxLayout* box :
             {_northLayout, _southLayout, _westLayout, _eastLayout, _centerLayout}) {
            box->setSpacing(spacing);
        }
        return;
    }
    layout()->setSpacing(spacing);
}

void _Internal_QContainer::setPadding(int padding) {
    setPadding(padding, padding, padding, padding);
}

void _Internal_QContainer::setPadding(int top, int right, int bottom, int left) {
    // The parameters run clockwise from the top, whereas Qt takes left, top, right, bottom.
    setContentsMargins(left, top, right, bottom);
    if (isBorder()) {
        for (QBoxLayout* side : {_northLayout, _southLayout, _westLayout, _eastLayout}) {
            side->setContentsMargins(left, top, right, bottom);
        }
    }
    GLayout::forceUpdate(this);
}
