/*
 * Keeps an ordered list of graphical objects and draws them as one, from index 0 at the back to
 * the last at the front. The list and the members' links back to it change together under
 * CanvasWriteLock, and the repaint is requested once the lock is released. Such requests pass
 * through conditionalRepaint or conditionalRepaintRegion to markDirty, which hands them to the
 * RepaintScheduler for the compound's own widget or to the top-most compound. repaint and
 * repaintRegion ask for painting at once. Members are not owned: removal and destruction only
 * unlink them.
 */
#include "graphics/gcompound.h"

#include <algorithm>

#include "graphics/grepaintscheduler.h"
#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::CanvasWriteLock;
using tolvanelib::RepaintScheduler;
using tolvanelib::toPaintCoordinate;

namespace {

// Beyond an object's box and half its line: room for antialiasing and glyphs that overhang.
const double PAINT_MARGIN = 2;

} // namespace

GCompound::GCompound() : GObject(0, 0, 0, 0), _autoRepaint(true) {}

GCompound::~GCompound() {
    // Drops pending repaints first, so that the scheduler does not keep a compound that is going
    // away.
    RepaintScheduler::instance().forget(this);
    leaveCompounds();
    CanvasWriteLock lock;
    for (GObject* gobj : _contents) {
        releaseMember(gobj);
    }
}

void GCompound::add(GObject* gobj) {
    require::nonNull(gobj, "GCompound::add");
    MemberArea area;
    {
        CanvasWriteLock lock;
        // Adding a member again changes nothing and keeps its place in the order.
        if (listsLocked(gobj)) {
            return;
        }
        _contents.add(gobj);
        // The parent is the compound that added the object last, while _listedIn names each one
        // that lists it. After adding to A and then B, the parent is B and both are listed.
        gobj->_parent = this;
        gobj->_listedIn.push_back(this);
        area = areaOf(gobj);
    }
    repaintArea(area);
}

void GCompound::add(GObject* gobj, double x, double y) {
    require::nonNull(gobj, "GCompound::add");
    // The move comes first, so the area marked by add is the new one. It also applies to an object
    // that is already a member.
    gobj->setLocation(x, y);
    add(gobj);
}

void GCompound::add(GObject& gobj) {
    add(&gobj);
}

void GCompound::add(GObject& gobj, double x, double y) {
    add(&gobj, x, y);
}

void GCompound::clear() {
    removeAll();
}

void GCompound::conditionalRepaint() {
    // While auto repaint is off the request is dropped, not saved up for later.
    if (_autoRepaint) {
        markDirty(QRect());
    }
}

// An area with no size of its own (an object's box turned inside out) marks all.
void GCompound::conditionalRepaintRegion(int x, int y, int width, int height) {
    if (_autoRepaint) {
        markDirty(width > 0 && height > 0 ? QRect(x, y, width, height) : QRect());
    }
}

void GCompound::conditionalRepaintRegion(const GRectangle& bounds) {
    conditionalRepaintRegion(toPaintCoordinate(bounds.x), toPaintCoordinate(bounds.y),
                             toPaintCoordinate(bounds.width), toPaintCoordinate(bounds.height));
}

// A compound inside another has no widget of its own; the top-most one paints.
void GCompound::markDirty(const QRect& area) {
    // An empty area stands for the whole widget.
    if (!_widget.isNull()) {
        RepaintScheduler::instance().markDirty(this, _widget, area);
        return;
    }
    // The request passes through the top compound's own auto repaint test, so both flags must be
    // on. With no widget and no top compound, nothing is marked.
    if (GCompound* top = topCompound()) {
        if (area.isEmpty()) {
            top->conditionalRepaint();
        } else {
            top->conditionalRepaintRegion(area.x(), area.y(), area.width(), area.height());
        }
    }
}

bool GCompound::contains(double x, double y) const {
    for (GObject* gobj : _contents) {
        if (gobj->contains(x, y)) {
            return true;
        }
    }
    return false;
}

void GCompound::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    for (GObject* gobj : _contents) {
        if (gobj->isVisible()) {
            gobj->draw(painter);
        }
    }
}

// Searches the object's own list, which is usually far shorter than the contents. The caller holds
// the lock.
bool GCompound::listsLocked(GObject* gobj) const {
    const std::vector<GCompound*>& listedIn = gobj->_listedIn;
    return std::find(listedIn.begin(), listedIn.end(), this) != listedIn.end();
}

// Transformed members and nested compounds are always drawn: their boxes may not say
// where they paint.
void GCompound::drawArea(QPainter* painter, const QRect& area) {
    const QRectF target(area);
    for (GObject* gobj : _contents) {
        if (!gobj->isVisible()) {
            continue;
        }
        if (!gobj->isTransformed() && !dynamic_cast<GCompound*>(gobj)) {
            const GRectangle bounds = gobj->getBounds();
            // A line width of 1 gives a margin of (1 + 1) / 2 + 2 = 3, so a box from x 10 to 30 is
            // tested as 7 to 33. The margin also gives a flat line some height, without which it
            // would intersect nothing.
            const double margin = (gobj->getLineWidth() + 1) / 2 + PAINT_MARGIN;
            // Normalized because a box with negative width or height would otherwise grow the
            // wrong way.
            const QRectF box = QRectF(bounds.x, bounds.y, bounds.width, bounds.height)
                                   .normalized()
                                   .adjusted(-margin, -margin, margin, margin);
            if (!box.intersects(target)) {
                continue;
            }
        }
        gobj->draw(painter);
    }
}

int GCompound::findGObject(GObject* gobj) const {
    for (int i = 0; i < _contents.size(); i++) {
        if (_contents[i] == gobj) {
            return i;
        }
    }
    return -1;
}

GRectangle GCompound::getBounds() const {
    // The start values lie beyond any usual coordinate, so the first member replaces them. Members
    // at (10, 10) sized 20 by 20 and at (50, 0) sized 10 by 10, in a compound at (5, 5), give (15,
    // 5) sized 50 by 30. With no members the width and height come out negative.
    double minX = 1e20;
    double minY = 1e20;
    double maxX = -1e20;
    double maxY = -1e20;
    for (GObject* gobj : _contents) {
        const GRectangle bounds = gobj->getBounds();
        minX = std::min(minX, bounds.x);
        minY = std::min(minY, bounds.y);
        maxX = std::max(maxX, bounds.x + bounds.width);
        maxY = std::max(maxY, bounds.y + bounds.height);
    }
    return GRectangle(minX + getX(), minY + getY(), maxX - minX, maxY - minY);
}

GObject* GCompound::getElement(int index) const {
    return _contents.get(index);
}

GObject* GCompound::getElementAt(double x, double y) const {
    for (GObject* gobj : _contents) {
        if (gobj->contains(x, y)) {
            return gobj;
        }
    }
    return nullptr;
}

int GCompound::getElementCount() const {
    return _contents.size();
}

std::string GCompound::getType() const {
    return "GCompound";
}

QWidget* GCompound::getWidget() const {
    // Null before setWidget, and again once Qt has deleted the widget.
    return _widget.data();
}

bool GCompound::isAutoRepaint() const {
    return _autoRepaint;
}

bool GCompound::isEmpty() const {
    return _contents.isEmpty();
}

void GCompound::remove(GObject* gobj) {
    require::nonNull(gobj, "GCompound::remove");
    MemberArea area;
    {
        CanvasWriteLock lock;
        const int index = findGObject(gobj);
        // Removing an object that is not a member does nothing.
        if (index < 0) {
            return;
        }
        area = takeMemberLocked(index);
    }
    repaintArea(area);
}

void GCompound::remove(GObject& gobj) {
    remove(&gobj);
}

void GCompound::removeAll() {
    bool removed = false;
    {
        CanvasWriteLock lock;
        removed = releaseAllLocked();
    }
    // Clearing an empty compound asks for no repaint.
    if (removed) {
        conditionalRepaint();
    }
}

void GCompound::removeAt(int index) {
    MemberArea area;
    {
        CanvasWriteLock lock;
        area = takeMemberLocked(index);
    }
    repaintArea(area);
}

// A compound inside another has no widget of its own; the top-most one repaints.
// Returns once painted.
void GCompound::repaint() {
    if (_widget.isNull()) {
        GObject::repaint();
        return;
    }
    // The full repaint below covers whatever was pending, so painting that again would be wasted.
    RepaintScheduler::instance().forget(this);
    // The lambda gets its own QPointer, which turns null if the widget is deleted before the
    // lambda runs.
    QPointer<QWidget> widget = _widget;
    GThread::runOnQtGuiThread([widget] {
        if (!widget.isNull()) {
            widget->repaint();
        }
    });
}

void GCompound::repaintRegion(int x, int y, int width, int height) {
    if (_widget.isNull()) {
        if (GCompound* top = topCompound()) {
            top->conditionalRepaintRegion(x, y, width, height);
        }
        // Marking alone would leave the painting for later; this does it now, along with
        // everything else pending.
        RepaintScheduler::instance().paintPendingNow();
        return;
    }
    QPointer<QWidget> widget = _widget;
    GThread::runOnQtGuiThread([widget, x, y, width, height] {
        if (!widget.isNull()) {
            widget->repaint(x, y, width, height);
        }
    });
}

void GCompound::repaintRegion(const GRectangle& bounds) {
    repaintRegion(toPaintCoordinate(bounds.x), toPaintCoordinate(bounds.y),
                  toPaintCoordinate(bounds.width), toPaintCoordinate(bounds.height));
}

// Changes made while it was on are painted before it goes off.
void GCompound::setAutoRepaint(bool autoRepaint) {
    // exchange returns the old value, so only a switch from on to off goes further.
    if (!_autoRepaint.exchange(autoRepaint) || autoRepaint) {
        return;
    }
    RepaintScheduler::instance().paintPendingNow();
}

void GCompound::setWidget(QWidget* widget) {
    // Pending areas were marked for the previous widget and mean nothing for the new one.
    RepaintScheduler::instance().forget(this);
    _widget = widget;
}

std::string GCompound::toString() const {
    return "GCompound(...)";
}

void GCompound::sendToFront(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendToFront");
    moveMember(gobj, [](int, int last) { return last; });
}

void GCompound::sendToBack(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendToBack");
    moveMember(gobj, [](int, int) { return 0; });
}

void GCompound::sendForward(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendForward");
    // With three members, index 1 moves to 2, and index 2 is held at 2 and so stays.
    moveMember(gobj, [](int index, int last) { return std::min(index + 1, last); });
}

void GCompound::sendBackward(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendBackward");
    moveMember(gobj, [](int index, int) { return std::max(index - 1, 0); });
}

// A member already in its place stays, and nothing is repainted.
template <typename Target>
void GCompound::moveMember(GObject* gobj, Target target) {
    {
        CanvasWriteLock lock;
        const int from = findGObject(gobj);
        if (from < 0) {
            return;
        }
        // The target counts positions in the finished list. Moving a in a, b, c to 2 first leaves
        // b, c, and inserting at 2 gives b, c, a.
        const int to = target(from, _contents.size() - 1);
        if (to == from) {
            return;
        }
        _contents.remove(from);
        _contents.insert(to, gobj);
    }
    conditionalRepaint();
}

// The caller holds the lock and repaints the returned area after releasing it.
GCompound::MemberArea GCompound::takeMemberLocked(int index) {
    GObject* gobj = _contents.remove(index);
    releaseMember(gobj);
    return areaOf(gobj);
}

bool GCompound::releaseAllLocked() {
    if (_contents.isEmpty()) {
        return false;
    }
    // The copy is needed because the list is emptied before its members are unlinked.
    const Vector<GObject*> former = _contents;
    _contents.clear();
    for (GObject* gobj : former) {
        releaseMember(gobj);
    }
    return true;
}

// The member no longer lists here; its parent link goes only if it points here.
void GCompound::releaseMember(GObject* gobj) {
    if (gobj->_parent == this) {
        gobj->_parent = nullptr;
    }
    std::vector<GCompound*>& listedIn = gobj->_listedIn;
    listedIn.erase(std::remove(listedIn.begin(), listedIn.end(), this), listedIn.end());
}

// Called as a member is destroyed, which has handed its own list over already.
void GCompound::forgetMemberLocked(GObject* gobj) {
    // The object may be missing from the contents, so the parent link is checked separately. The
    // caller holds the lock, and no repaint is requested here.
    const int index = findGObject(gobj);
    if (index >= 0) {
        _contents.remove(index);
    }
    if (gobj->_parent == this) {
        gobj->_parent = nullptr;
    }
}

GCompound::MemberArea GCompound::areaOf(GObject* gobj) {
    MemberArea area;
    // A transformed object may paint outside its plain bounds, so the whole compound is repainted
    // for it.
    area.whole = gobj->isTransformed();
    if (!area.whole) {
        // Half the line lies outside the box: a line width of 3 enlarges the bounds by 2.
        area.bounds = gobj->getBounds().enlargedBy((gobj->getLineWidth() + 1) / 2);
    }
    return area;
}

void GCompound::repaintArea(const MemberArea& area) {
    if (area.whole) {
        conditionalRepaint();
        return;
    }
    conditionalRepaintRegion(area.bounds);
}
