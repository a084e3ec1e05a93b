#include "graphics/gcompound.h"

#include <algorithm>

#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::toPaintCoordinate;

GCompound::GCompound() : GObject(0, 0, 0, 0), _autoRepaint(true) {}

GCompound::~GCompound() {
    for (GObject* gobj : _contents) {
        releaseMember(gobj);
    }
}

void GCompound::add(GObject* gobj) {
    require::nonNull(gobj, "GCompound::add");
    if (findGObject(gobj) >= 0) {
        return;
    }
    _contents.add(gobj);
    gobj->_parent = this;
    gobj->_listedIn.push_back(this);
    repaintMemberRegion(gobj);
}

void GCompound::add(GObject* gobj, double x, double y) {
    require::nonNull(gobj, "GCompound::add");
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
    if (_autoRepaint) {
        repaint();
    }
}

void GCompound::conditionalRepaintRegion(int x, int y, int width, int height) {
    if (_autoRepaint) {
        repaintRegion(x, y, width, height);
    }
}

void GCompound::conditionalRepaintRegion(const GRectangle& bounds) {
    if (_autoRepaint) {
        repaintRegion(bounds);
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

int GCompound::findGObject(GObject* gobj) const {
    for (int i = 0; i < _contents.size(); i++) {
        if (_contents[i] == gobj) {
            return i;
        }
    }
    return -1;
}

GRectangle GCompound::getBounds() const {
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
    const int index = findGObject(gobj);
    if (index >= 0) {
        removeAt(index);
    }
}

void GCompound::remove(GObject& gobj) {
    remove(&gobj);
}

void GCompound::removeAll() {
    const Vector<GObject*> former = _contents;
    _contents.clear();
    for (GObject* gobj : former) {
        releaseMember(gobj);
    }
    if (!former.isEmpty()) {
        conditionalRepaint();
    }
}

void GCompound::removeAt(int index) {
    GObject* gobj = _contents.remove(index);
    releaseMember(gobj);
    repaintMemberRegion(gobj);
}

// A compound inside another has no widget of its own; the top-most one repaints.
void GCompound::repaint() {
    if (_widget.isNull()) {
        GObject::repaint();
        return;
    }
    GThread::runOnQtGuiThread([this] {
        if (!_widget.isNull()) {
            _widget->repaint();
        }
    });
}

void GCompound::repaintRegion(int x, int y, int width, int height) {
    if (_widget.isNull()) {
        if (GCompound* top = topCompound()) {
            top->conditionalRepaintRegion(x, y, width, height);
        }
        return;
    }
    GThread::runOnQtGuiThread([this, x, y, width, height] {
        if (!_widget.isNull()) {
            _widget->repaint(x, y, width, height);
        }
    });
}

void GCompound::repaintRegion(const GRectangle& bounds) {
    repaintRegion(toPaintCoordinate(bounds.x), toPaintCoordinate(bounds.y),
                  toPaintCoordinate(bounds.width), toPaintCoordinate(bounds.height));
}

void GCompound::setAutoRepaint(bool autoRepaint) {
    _autoRepaint = autoRepaint;
}

void GCompound::setWidget(QWidget* widget) {
    _widget = widget;
}

std::string GCompound::toString() const {
    return "GCompound(...)";
}

void GCompound::sendToFront(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendToFront");
    const int index = findGObject(gobj);
    if (index >= 0 && index != _contents.size() - 1) {
        moveMember(index, _contents.size() - 1);
    }
}

void GCompound::sendToBack(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendToBack");
    const int index = findGObject(gobj);
    if (index > 0) {
        moveMember(index, 0);
    }
}

void GCompound::sendForward(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendForward");
    const int index = findGObject(gobj);
    if (index >= 0 && index != _contents.size() - 1) {
        moveMember(index, index + 1);
    }
}

void GCompound::sendBackward(GObject* gobj) {
    require::nonNull(gobj, "GCompound::sendBackward");
    const int index = findGObject(gobj);
    if (index > 0) {
        moveMember(index, index - 1);
    }
}

void GCompound::moveMember(int from, int to) {
    GObject* gobj = _contents.remove(from);
    _contents.insert(to, gobj);
    conditionalRepaint();
}

// The member no longer lists here; its parent link goes only if it points here.
void GCompound::releaseMember(GObject* gobj) {
    if (gobj->_parent == this) {
        gobj->_parent = nullptr;
    }
    std::vector<GCompound*>& listedIn = gobj->_listedIn;
    listedIn.erase(std::remove(listedIn.begin(), listedIn.end(), this), listedIn.end());
}

void GCompound::repaintMemberRegion(GObject* gobj) {
    if (gobj->isTransformed()) {
        conditionalRepaint();
        return;
    }
    conditionalRepaintRegion(gobj->getBounds().enlargedBy((gobj->getLineWidth() + 1) / 2));
}

// Called from ~GObject: only the address is used, the object is half destroyed.
void GCompound::forgetDestroyedMember(GObject* gobj) {
    const int index = findGObject(gobj);
    if (index < 0) {
        return;
    }
    _contents.remove(index);
    releaseMember(gobj);
    conditionalRepaint();
}
