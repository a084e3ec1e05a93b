/*
 * Keeps each child in two places: program-side lists, changed on the calling thread, and a Qt
 * layout, changed on the GUI thread. A call that adds or removes a child first sets or clears its
 * container pointer, then updates the lists, then passes the widget to the matching method of
 * _iqcontainer. Counts and lookups by index answer from the lists, while membership tests, sizes,
 * margins and spacing ask Qt and wait for the value. Overloads that take a reference or a region's
 * name convert the argument and forward to the pointer and enum versions.
 */
#include "graphics/gcontainer.h"

#include <QLayout>

#include "graphics/gthread.h"
#include "system/error.h"
#include "util/require.h"
#include "util/strlib.h"

using tolvanelib::readOnQtGuiThread;

const int GContainer::MARGIN_DEFAULT = 5;
const int GContainer::SPACING_DEFAULT = 8;

// Qt allows widgets to be created only on the GUI thread, so the pointer starts as null and is
// filled in by that step. The methods that reach Qt use it unchecked, apart from the destructor.
GContainer::GContainer(Layout layout, QWidget* parent) : _iqcontainer(nullptr), _layout(layout) {
    GThread::runOnQtGuiThread([this, layout, parent] {
        _iqcontainer = new _Internal_QContainer(this, layout, getInternalParent(parent));
    });
    // Starts hidden. The call comes after the creation step, so that there is a widget to hide.
    setVisible(false);
}

// The layout argument is ignored: whatever is passed, the result is a grid, and _layout records
// LAYOUT_GRID so that getLayout() agrees.
GContainer::GContainer(Layout /*layout*/, int rows, int cols, QWidget* parent)
    : _iqcontainer(nullptr), _layout(LAYOUT_GRID) {
    GThread::runOnQtGuiThread([this, rows, cols, parent] {
        _iqcontainer = new _Internal_QContainer(this, rows, cols, getInternalParent(parent));
    });
    setVisible(false);
}

// Detaches the Qt widget instead of deleting it. No child is deleted either, as the lists hold
// plain addresses.
GContainer::~GContainer() {
    if (_iqcontainer) {
        _iqcontainer->detach();
        _iqcontainer = nullptr;
    }
}

// getDescendents() compares against this name to find nested containers, so changing it here alone
// would stop the search from entering them.
std::string GContainer::getType() const {
    return "GContainer";
}

_Internal_QWidget* GContainer::getInternalWidget() const {
    return _iqcontainer;
}

QWidget* GContainer::getWidget() const {
    return _iqcontainer;
}

GDimension GContainer::getPreferredSize() const {
    // The lambda's value comes back to the calling thread, so the caller waits until the GUI
    // thread has answered.
    const QSize size = readOnQtGuiThread([this] { return _iqcontainer->getPreferredSize(); });
    return GDimension(size.width(), size.height());
}

// Puts the child last. A child without a widget is ignored before anything changes. Only the
// address is stored, so the child must stay alive for as long as it is listed.
void GContainer::add(GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::add");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    // Checked here so that the error reaches the caller instead of the GUI thread.
    if (_iqcontainer->getLayoutType() == LAYOUT_NONE) {
        error("GContainer::add: no layout has been set");
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    GThread::runOnQtGuiThread([this, widget] {
        // The container becomes the widget's parent before the layout receives it. Qt hides a
        // widget whenever its parent changes.
        widget->setParent(_iqcontainer);
        _iqcontainer->add(widget);
    });
}

void GContainer::add(GInteractor& interactor) {
    add(&interactor);
}

// The caller picks the cell, but _interactors records only the order of arrival: a child put at
// row 2, column 0 before one at row 0, column 0 still comes first in getInteractor().
void GContainer::addToGrid(GInteractor* interactor, int row, int col, int rowspan, int colspan) {
    require::nonNull(interactor, "GContainer::addToGrid");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    GThread::runOnQtGuiThread([this, widget, row, col, rowspan, colspan] {
        _iqcontainer->addToGrid(widget, row, col, rowspan, colspan);
    });
}

void GContainer::addToGrid(GInteractor& interactor, int row, int col, int rowspan, int colspan) {
    addToGrid(&interactor, row, col, rowspan, colspan);
}

// Appends the child to its region and also to the overall list, so the same child is counted by
// getInteractorCount() and by the region's count.
void GContainer::addToRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::addToRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    // The centre holds one child at a time, so an earlier one leaves before the new one is
    // recorded. Clearing later would throw the new child out again.
    if (region == REGION_CENTER) {
        clearRegion(REGION_CENTER);
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    // The [] lookup creates the region's list when its first child arrives.
    _interactorsByRegion[region].add(interactor);
    GThread::runOnQtGuiThread(
        [this, widget, region] { _iqcontainer->addToRegion(widget, region); });
}

void GContainer::addToRegion(GInteractor* interactor, const std::string& region) {
    addToRegion(interactor, stringToRegion(region));
}

void GContainer::addToRegion(GInteractor& interactor, Region region) {
    addToRegion(&interactor, region);
}

void GContainer::addToRegion(GInteractor& interactor, const std::string& region) {
    addToRegion(&interactor, stringToRegion(region));
}

// The container pointers are reset while the list still names the children; once it is emptied
// they could no longer be reached from here.
void GContainer::clear() {
    for (GInteractor* interactor : _interactors) {
        interactor->setContainer(nullptr);
    }
    _interactors.clear();
    _interactorsByRegion.clear();
    GThread::runOnQtGuiThread([this] { _iqcontainer->clear(); });
}

// Drops the region's children from both lists and from Qt. It also runs before the first child
// enters the centre, so it relies on the lookup giving an empty list for a region without an
// entry.
void GContainer::clearRegion(Region region) {
    for (GInteractor* interactor : _interactorsByRegion.get(region)) {
        interactor->setContainer(nullptr);
        // Hidden as well as dropped, because in Qt a widget that merely leaves a layout stays
        // visible at its last position.
        interactor->setVisible(false);
        _interactors.removeValue(interactor);
    }
    _interactorsByRegion.remove(region);
    GThread::runOnQtGuiThread([this, region] { _iqcontainer->clearRegion(region); });
}

void GContainer::clearRegion(const std::string& region) {
    clearRegion(stringToRegion(region));
}

// Asks the Qt layout, not _interactors. Null gives false without a trip to the GUI thread.
bool GContainer::contains(GInteractor* interactor) const {
    return interactor && readOnQtGuiThread([this, interactor] {
               return _iqcontainer->contains(interactor->getWidget());
           });
}

bool GContainer::contains(GInteractor& interactor) const {
    return contains(&interactor);
}

// Searches depth first, with a child listed before its own descendants. If this holds button A and
// a container C with button B inside, an empty type or "*" gives A, C, B, while the buttons' type
// name, in either case, gives A, B.
Vector<GInteractor*> GContainer::getDescendents(const std::string& type) const {
    Vector<GInteractor*> result;
    bool everyType = type.empty() || type == "*";
    for (GInteractor* interactor : _interactors) {
        if (everyType || equalsIgnoreCase(interactor->getType(), type)) {
            result.add(interactor);
        }
        // The exact name is what justifies the cast. A child that reports another name is matched
        // above but not entered.
        if (equalsIgnoreCase(interactor->getType(), "GContainer")) {
            result.addAll(static_cast<GContainer*>(interactor)->getDescendents(type));
        }
    }
    return result;
}

GInteractor* GContainer::getInteractor(int i) const {
    return _interactors.get(i);
}

// Hands out the live list, not a copy. Adding or removing children while looping over it changes
// the list under the loop, so copy it first.
const Vector<GInteractor*>& GContainer::getInteractors() const {
    return _interactors;
}

int GContainer::getInteractorCount() const {
    return _interactors.size();
}

GInteractor* GContainer::getInteractorByRegion(int i, Region region) const {
    return _interactorsByRegion.get(region).get(i);
}

GInteractor* GContainer::getInteractorByRegion(int i, const std::string& region) const {
    return getInteractorByRegion(i, stringToRegion(region));
}

int GContainer::getInteractorCountByRegion(Region region) const {
    return _interactorsByRegion.get(region).size();
}

int GContainer::getInteractorCountByRegion(const std::string& region) const {
    return getInteractorCountByRegion(stringToRegion(region));
}

GContainer::Layout GContainer::getLayout() const {
    return _layout;
}

double GContainer::getMargin() const {
    return readOnQtGuiThread([this] { return _iqcontainer->getMargin(); });
}

// Averages the four sides, taken from a single read so that they belong together. With top and
// bottom 4 and left and right 8 the sum is 24 and the result 6.0. Dividing by 4.0 keeps the
// fraction.
double GContainer::getPadding() const {
    const QMargins margins = paddingMargins();
    return (margins.left() + margins.top() + margins.right() + margins.bottom()) / 4.0;
}

double GContainer::getPaddingBottom() const {
    return paddingMargins().bottom();
}

double GContainer::getPaddingLeft() const {
    return paddingMargins().left();
}

double GContainer::getPaddingRight() const {
    return paddingMargins().right();
}

double GContainer::getPaddingTop() const {
    return paddingMargins().top();
}

// The widget's contents margins serve as the padding; the margin that getMargin() reports is a
// separate value.
QMargins GContainer::paddingMargins() const {
    return readOnQtGuiThread([this] { return _iqcontainer->contentsMargins(); });
}

double GContainer::getRegionHeight(Region region) const {
    return getRegionSize(region).height;
}

double GContainer::getRegionHeight(const std::string& region) const {
    return getRegionHeight(stringToRegion(region));
}

// Measures the area the layout occupies now, not the size its children would prefer.
GDimension GContainer::getRegionSize(Region region) const {
    const QSize size = readOnQtGuiThread([this, region] {
        QLayout* layout = _iqcontainer->layoutForRegion(region);
        // A region that has no layout counts as 0 by 0 instead of being an error.
        return layout ? layout->geometry().size() : QSize(0, 0);
    });
    return GDimension(size.width(), size.height());
}

GDimension GContainer::getRegionSize(const std::string& region) const {
    return getRegionSize(stringToRegion(region));
}

double GContainer::getRegionWidth(Region region) const {
    return getRegionSize(region).width;
}

double GContainer::getRegionWidth(const std::string& region) const {
    return getRegionWidth(stringToRegion(region));
}

double GContainer::getSpacing() const {
    return readOnQtGuiThread([this] { return _iqcontainer->getSpacing(); });
}

// The same index goes to the list and to the Qt side, which keeps both in the same order. Later
// children move up by one.
void GContainer::insert(int index, GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::insert");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(this);
    _interactors.insert(index, interactor);
    GThread::runOnQtGuiThread([this, index, widget] { _iqcontainer->insert(index, widget); });
}

void GContainer::insert(int index, GInteractor& interactor) {
    insert(index, &interactor);
}

// The index counts within the region only. In a container that already has three children,
// inserting at 0 in the north makes the child first there, yet it gets index 3 in the overall
// list.
void GContainer::insertToRegion(int index, GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::insertToRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    // The centre is empty after this, which leaves 0 as the one position to insert at.
    if (region == REGION_CENTER) {
        clearRegion(REGION_CENTER);
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    _interactorsByRegion[region].insert(index, interactor);
    GThread::runOnQtGuiThread(
        [this, index, widget, region] { _iqcontainer->insertToRegion(index, widget, region); });
}

void GContainer::insertToRegion(int index, GInteractor* interactor, const std::string& region) {
    insertToRegion(index, interactor, stringToRegion(region));
}

void GContainer::insertToRegion(int index, GInteractor& interactor, Region region) {
    insertToRegion(index, &interactor, region);
}

void GContainer::insertToRegion(int index, GInteractor& interactor, const std::string& region) {
    insertToRegion(index, &interactor, stringToRegion(region));
}

bool GContainer::isEmpty() const {
    return _interactors.isEmpty();
}

bool GContainer::regionContains(GInteractor* interactor, Region region) const {
    return interactor && readOnQtGuiThread([this, interactor, region] {
               return _iqcontainer->regionContains(interactor->getWidget(), region);
           });
}

bool GContainer::regionContains(GInteractor* interactor, const std::string& region) const {
    return regionContains(interactor, stringToRegion(region));
}

bool GContainer::regionContains(GInteractor& interactor, Region region) const {
    return regionContains(&interactor, region);
}

bool GContainer::regionContains(GInteractor& interactor, const std::string& region) const {
    return regionContains(&interactor, stringToRegion(region));
}

// Children of flow and grid layouts appear in no region list, so for them the loop finds nothing
// and only the overall list changes.
void GContainer::forget(GInteractor* interactor) {
    _interactors.removeValue(interactor);
    for (Region region : _interactorsByRegion) {
        Vector<GInteractor*>& list = _interactorsByRegion[region];
        int index = list.indexOf(interactor);
        if (index >= 0) {
            list.remove(index);
            // Stops at the first region that lists the child.
            return;
        }
    }
}

// Works for every layout kind, since forget() looks through the regions itself and the caller need
// not know where the child is.
void GContainer::remove(GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::remove");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(nullptr);
    forget(interactor);
    GThread::runOnQtGuiThread([this, widget] { _iqcontainer->remove(widget); });
}

void GContainer::remove(GInteractor& interactor) {
    remove(&interactor);
}

// Later children move down by one, so a loop that removes several by index should run from the
// last to the first.
void GContainer::remove(int index) {
    remove(_interactors.get(index));
}

void GContainer::removeFromRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::removeFromRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(nullptr);
    _interactors.removeValue(interactor);
    // Tested first, because [] would create an empty entry for a region that was never used.
    if (_interactorsByRegion.containsKey(region)) {
        _interactorsByRegion[region].removeValue(interactor);
    }
    GThread::runOnQtGuiThread(
        [this, widget, region] { _iqcontainer->removeFromRegion(widget, region); });
}

void GContainer::removeFromRegion(GInteractor* interactor, const std::string& region) {
    removeFromRegion(interactor, stringToRegion(region));
}

void GContainer::removeFromRegion(GInteractor& interactor, Region region) {
    removeFromRegion(&interactor, region);
}

void GContainer::removeFromRegion(GInteractor& interactor, const std::string& region) {
    removeFromRegion(&interactor, stringToRegion(region));
}

// The index counts within the region, not in the overall list, and is turned into the child it
// names before anything is removed.
void GContainer::removeFromRegion(int index, Region region) {
    removeFromRegion(_interactorsByRegion.get(region).get(index), region);
}

void GContainer::removeFromRegion(int index, const std::string& region) {
    removeFromRegion(index, stringToRegion(region));
}

// Two separate GUI-thread steps, one for each axis.
void GContainer::setAlignment(HorizontalAlignment halign, VerticalAlignment valign) {
    setHorizontalAlignment(halign);
    setVerticalAlignment(valign);
}

void GContainer::setHorizontalAlignment(HorizontalAlignment halign) {
    GThread::runOnQtGuiThread([this, halign] { _iqcontainer->setHorizontalAlignment(halign); });
}

void GContainer::setVerticalAlignment(VerticalAlignment valign) {
    GThread::runOnQtGuiThread([this, valign] { _iqcontainer->setVerticalAlignment(valign); });
}

// The fraction is cut off, not rounded: 7.9 is passed on as 7.
void GContainer::setMargin(double margin) {
    GThread::runOnQtGuiThread(
        [this, margin] { _iqcontainer->setMargin(static_cast<int>(margin)); });
}

void GContainer::setPadding(double padding) {
    setPadding(padding, padding, padding, padding);
}

// Expands to the four-sided form: (2, 6) becomes top 2, right 6, bottom 2, left 6.
void GContainer::setPadding(double topBottom, double leftRight) {
    setPadding(topBottom, leftRight, topBottom, leftRight);
}

// Sides run clockwise from the top. Each one is cut to a whole number by itself, so 3.8 is passed
// on as 3.
void GContainer::setPadding(double top, double right, double bottom, double left) {
    GThread::runOnQtGuiThread([this, top, right, bottom, left] {
        _iqcontainer->setPadding(static_cast<int>(top), static_cast<int>(right),
                                 static_cast<int>(bottom), static_cast<int>(left));
    });
}

// The type of the second argument picks the overload, so this one passes on the horizontal axis
// alone.
void GContainer::setRegionAlignment(Region region, HorizontalAlignment halign) {
    setRegionHorizontalAlignment(region, halign);
}

void GContainer::setRegionAlignment(Region region, VerticalAlignment valign) {
    setRegionVerticalAlignment(region, valign);
}

// Both axes travel in one GUI-thread step, unlike setAlignment().
void GContainer::setRegionAlignment(Region region, HorizontalAlignment halign,
                                    VerticalAlignment valign) {
    GThread::runOnQtGuiThread([this, region, halign, valign] {
        _iqcontainer->setRegionAlignment(region, halign, valign);
    });
}

// One text serves both axes: it is parsed once for the horizontal and once for the vertical
// alignment.
void GContainer::setRegionAlignment(const std::string& region, const std::string& align) {
    setRegionAlignment(stringToRegion(region), toHorizontalAlignment(align),
                       toVerticalAlignment(align));
}

void GContainer::setRegionAlignment(const std::string& region, const std::string& halign,
                                    const std::string& valign) {
    setRegionAlignment(stringToRegion(region), toHorizontalAlignment(halign),
                       toVerticalAlignment(valign));
}

void GContainer::setRegionHorizontalAlignment(Region region, HorizontalAlignment halign) {
    GThread::runOnQtGuiThread(
        [this, region, halign] { _iqcontainer->setRegionHorizontalAlignment(region, halign); });
}

void GContainer::setRegionHorizontalAlignment(const std::string& region,
                                              const std::string& halign) {
    setRegionHorizontalAlignment(stringToRegion(region), toHorizontalAlignment(halign));
}

void GContainer::setRegionVerticalAlignment(const std::string& region, const std::string& valign) {
    setRegionVerticalAlignment(stringToRegion(region), toVerticalAlignment(valign));
}

void GContainer::setRegionVerticalAlignment(Region region, VerticalAlignment valign) {
    GThread::runOnQtGuiThread(
        [this, region, valign] { _iqcontainer->setRegionVerticalAlignment(region, valign); });
}

void GContainer::setSpacing(double spacing) {
    GThread::runOnQtGuiThread(
        [this, spacing] { _iqcontainer->setSpacing(static_cast<int>(spacing)); });
}

// Looks for words inside the trimmed, lower-case text, and the first match wins. North and south
// are tested before west and east, so " NorthWest " gives REGION_NORTH and "bottom left" gives
// REGION_SOUTH.
GContainer::Region GContainer::stringToRegion(const std::string& regionStr) {
    std::string text = toLowerCase(trim(regionStr));
    if (stringContains(text, "north") || stringContains(text, "top")) {
        return REGION_NORTH;
    }
    if (stringContains(text, "south") || stringContains(text, "bottom")) {
        return REGION_SOUTH;
    }
    if (stringContains(text, "west") || stringContains(text, "left")) {
        return REGION_WEST;
    }
    if (stringContains(text, "east") || stringContains(text, "right")) {
        return REGION_EAST;
    }
    // Anything unrecognized, including empty text, means the centre. A misspelt "nroth" passed to
    // addToRegion() therefore replaces the centre's child.
    return REGION_CENTER;
}
