/*
 * Provides helpers that empty, search, refresh and measure Qt layouts, and a layout that arranges
 * items around a center. The border layout keeps its items in insertion order in _items, each in a
 * small heap wrapper that records its position. Every way of adding ends in add(), and takeAt() is
 * where a wrapper is freed. Both size queries are summed by calculateSize(), while setGeometry()
 * places norths and souths, then wests and easts, and gives the center what remains.
 */
#include "graphics/glayout.h"

#include <QRect>
#include <QWidget>
#include <QWidgetItem>

#include "graphics/ginteractor.h"
#include "util/require.h"
#include "util/strlib.h"

GLayout::GLayout() = default;

// Takes index 0 each time, because a removal shifts the remaining items down. A null layout is
// ignored.
void GLayout::clearLayout(QLayout* layout) {
    if (!layout) {
        return;
    }
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        // A nested layout stays a Qt child of this one and is freed with it;
        // widget and spacer items are only wrappers, so their widgets are untouched.
        if (!item->layout()) {
            delete item;
        }
    }
    layout->update();
}

// Looks at direct items only: a nested layout's item has no widget of its own, so a widget inside
// it is not found.
bool GLayout::contains(QLayout* layout, QWidget* widget) {
    if (!layout || !widget) {
        return false;
    }
    for (int i = 0; i < layout->count(); i++) {
        if (layout->itemAt(i)->widget() == widget) {
            return true;
        }
    }
    return false;
}

void GLayout::forceUpdate(GInteractor* interactor) {
    if (interactor) {
        forceUpdate(interactor->getWidget());
    }
}

// Works depth first, so a parent recomputes its layout after its children have refreshed their own
// geometry. Each widget visited ends with show(), including one that was hidden before.
void GLayout::forceUpdate(QWidget* widget) {
    if (!widget) {
        return;
    }
    for (QObject* child : widget->children()) {
        // children() also returns layouts and other plain objects; this test is what makes the
        // cast valid.
        if (child->isWidgetType()) {
            forceUpdate(static_cast<QWidget*>(child));
        }
    }
    widget->updateGeometry();
    widget->update();
    if (widget->layout()) {
        invalidateLayout(widget->layout());
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen, true);
    widget->setAttribute(Qt::WA_DontShowOnScreen, false);
    widget->show();
}

// Nested layouts go first, so that no outer layout is recomputed from a stale inner size.
// invalidate() has to precede activate(), which redoes a layout only if it is marked as needing
// it.
void GLayout::invalidateLayout(QLayout* layout) {
    if (!layout) {
        return;
    }
    for (int i = 0; i < layout->count(); i++) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout()) {
            invalidateLayout(item->layout());
        } else {
            item->invalidate();
        }
    }
    layout->invalidate();
    layout->activate();
}

// Chooses each dimension on its own: a hint of -1 by 20 with a geometry of 100 by 50 gives 100 by
// 20.
QSize GLayout::getPreferredSize(QWidget* widget) {
    require::nonNull(widget, "GLayout::getPreferredSize", "widget");
    QSize hint = widget->sizeHint();
    QRect geometry = widget->geometry();
    return QSize(hint.width() < 1 ? geometry.width() : hint.width(),
                 hint.height() < 1 ? geometry.height() : hint.height());
}

// Also decided per dimension: a geometry of 0 by 30 with a hint of 80 by 25 gives 80 by 30.
QSize GLayout::getProperSize(QLayout* layout) {
    require::nonNull(layout, "GLayout::getProperSize", "layout");
    QRect geometry = layout->geometry();
    QSize hint = layout->sizeHint();
    return QSize(geometry.width() < 1 ? hint.width() : geometry.width(),
                 geometry.height() < 1 ? hint.height() : geometry.height());
}

QSize GLayout::getProperSize(QWidget* widget) {
    require::nonNull(widget, "GLayout::getProperSize", "widget");
    QRect geometry = widget->geometry();
    QSize hint = widget->sizeHint();
    return QSize(geometry.width() < 1 ? hint.width() : geometry.width(),
                 geometry.height() < 1 ? hint.height() : geometry.height());
}

// Accepts compass names and side names alike. Any other text, the empty one included, falls
// through to CENTER without an error.
GLayout::Position GLayout::toPosition(const std::string& positionName) {
    std::string name = toUpperCase(positionName);
    if (name == "NORTH" || name == "TOP") {
        return NORTH;
    }
    if (name == "SOUTH" || name == "BOTTOM") {
        return SOUTH;
    }
    if (name == "EAST" || name == "RIGHT") {
        return EAST;
    }
    if (name == "WEST" || name == "LEFT") {
        return WEST;
    }
    return CENTER;
}

// A spacing of -1 leaves the choice to Qt, which takes it from the parent layout or the widget
// style.
GBorderLayout::GBorderLayout(QWidget* parent, int margin, int spacing) : QLayout(parent) {
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

GBorderLayout::GBorderLayout(int spacing) {
    setSpacing(spacing);
}

// The layout owns its items, so it deletes them here; the loop ends when takeAt() returns null for
// the empty list. Widgets survive, since a QWidgetItem does not own its widget.
GBorderLayout::~GBorderLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

// Takes ownership of the item. A null entry would look like the end of the list to loops that run
// until takeAt() or itemAt() returns null.
void GBorderLayout::add(QLayoutItem* item, GLayout::Position position) {
    require::nonNull(item, "GBorderLayout::add");
    _items.append(new ItemWrapper{item, position});
}

// Qt's generic entry point carries no position, so such items stack at the north.
void GBorderLayout::addItem(QLayoutItem* item) {
    require::nonNull(item, "GBorderLayout::addItem");
    add(item, GLayout::NORTH);
}

void GBorderLayout::addWidget(QWidget* widget) {
    addWidget(widget, GLayout::CENTER);
}

void GBorderLayout::addWidget(QWidget* widget, GLayout::Position position) {
    require::nonNull(widget, "GBorderLayout::addWidget", "widget");
    // Makes the widget a child of the widget this layout manages, which Qt expects before its item
    // is stored.
    addChildWidget(widget);
    add(new QWidgetItem(widget), position);
}

int GBorderLayout::count() const {
    return _items.size();
}

// Asks for surplus room both ways; setGeometry() lets the center absorb it.
Qt::Orientations GBorderLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

bool GBorderLayout::hasHeightForWidth() const {
    return false;
}

QLayoutItem* GBorderLayout::itemAt(int index) const {
    // value() yields null for an index out of range, so the caller gets null instead of a failed
    // access.
    ItemWrapper* wrapper = _items.value(index);
    return wrapper ? wrapper->item : nullptr;
}

// Hands the item to the caller, who must delete it; only the wrapper is freed here.
QLayoutItem* GBorderLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) {
        return nullptr;
    }
    ItemWrapper* wrapper = _items.takeAt(index);
    QLayoutItem* item = wrapper->item;
    delete wrapper;
    return item;
}

QSize GBorderLayout::minimumSize() const {
    return calculateSize(MinimumSize);
}

QSize GBorderLayout::sizeHint() const {
    return calculateSize(SizeHint);
}

// Positions are relative to rect's own origin, so a layout inside margins or
// at an offset places every item inside rect.
void GBorderLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // A negative spacing would make neighbors overlap.
    int gap = qMax(0, spacing());
    int northHeight = 0;
    int southHeight = 0;
    int westWidth = 0;
    int eastWidth = 0;
    ItemWrapper* center = nullptr;

    for (ItemWrapper* wrapper : _items) {
        QLayoutItem* item = wrapper->item;
        if (wrapper->position == GLayout::NORTH) {
            item->setGeometry(
                QRect(rect.x(), rect.y() + northHeight, rect.width(), item->sizeHint().height()));
            // Reads the height back because a widget may limit the size it was given to its own
            // minimum or maximum.
            northHeight += item->geometry().height() + gap;
        } else if (wrapper->position == GLayout::SOUTH) {
            // The top of a south item depends on its final height, so it is sized first and moved
            // afterwards. In a rect at y 0 of height 200 with gap 5, a height of 30 gives 200 + 5
            // - 35 = 170, flush with the bottom; a second item of height 20 lands at 145.
            QRect old = item->geometry();
            item->setGeometry(QRect(old.x(), old.y(), rect.width(), item->sizeHint().height()));
            QRect sized = item->geometry();
            southHeight += sized.height() + gap;
            item->setGeometry(QRect(rect.x(), rect.y() + rect.height() + gap - southHeight,
                                    sized.width(), sized.height()));
        } else if (wrapper->position == GLayout::CENTER) {
            center = wrapper;
        }
    }

    // Needs the complete first pass, as items may have been added in any order. Each stacked item
    // has already counted its gap, so the middle band stays clear of its neighbors.
    int centerHeight = rect.height() - northHeight - southHeight;
    int top = rect.y() + northHeight;
    for (ItemWrapper* wrapper : _items) {
        QLayoutItem* item = wrapper->item;
        if (wrapper->position == GLayout::WEST) {
            item->setGeometry(
                QRect(rect.x() + westWidth, top, item->sizeHint().width(), centerHeight));
            westWidth += item->geometry().width() + gap;
        } else if (wrapper->position == GLayout::EAST) {
            // Sized before it is moved, like a south: with width 300, gap 5 and an item 40 wide, x
            // is 300 + 5 - 45 = 260.
            QRect old = item->geometry();
            item->setGeometry(QRect(old.x(), old.y(), item->sizeHint().width(), centerHeight));
            QRect sized = item->geometry();
            eastWidth += sized.width() + gap;
            item->setGeometry(QRect(rect.x() + rect.width() + gap - eastWidth, top, sized.width(),
                                    sized.height()));
        }
    }

    if (center) {
        center->item->setGeometry(
            QRect(rect.x() + westWidth, top, rect.width() - eastWidth - westWidth, centerHeight));
    }
}

// Sums the items' sizes; an empty layout has no size (-1 by -1).
QSize GBorderLayout::calculateSize(SizeType sizeType) const {
    // Norths and souths add height, wests and easts add width, and a center adds both. A north of
    // 80 by 20, a west of 30 by 40 and a center of 50 by 40 give 80 by 60.
    if (_items.isEmpty()) {
        return QSize();
    }
    QSize total(0, 0);
    for (ItemWrapper* wrapper : _items) {
        QSize itemSize =
            sizeType == MinimumSize ? wrapper->item->minimumSize() : wrapper->item->sizeHint();
        GLayout::Position position = wrapper->position;
        if (position == GLayout::NORTH || position == GLayout::SOUTH ||
            position == GLayout::CENTER) {
            total.rheight() += itemSize.height();
        }
        if (position == GLayout::WEST || position == GLayout::EAST || position == GLayout::CENTER) {
            total.rwidth() += itemSize.width();
        }
    }
    return total;
}
