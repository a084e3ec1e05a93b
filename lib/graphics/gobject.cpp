/*
 * Holds the state common to drawable objects and turns it into painter settings. Setters write
 * their fields through changeAndRepaint(), which holds the canvas lock alone for the write and
 * marks the top-most compound after releasing it, so no setter may be called with that lock held.
 * Edge, center and single-coordinate setters are all worked out from the getters and end in
 * setLocation() or setSize(). At paint time initializeBrushAndPen() loads pen, brush, font,
 * opacity and transform into the painter. On destruction the object first leaves the compounds
 * that list it.
 */
#include "graphics/gobject.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "graphics/gcolor.h"
#include "graphics/gcompound.h"
#include "graphics/gfont.h"
#include "graphics/grepaintscheduler.h"
#include "system/error.h"
#include "util/require.h"

// Atomic because setAntiAliasing() writes it without the canvas lock. Changing it marks no canvas,
// so it takes effect at whatever painting comes next.
std::atomic<bool> GObject::_sAntiAliasing(true);

namespace {

// Half of int's range: room for Qt to add a width to a coordinate.
const double PAINT_COORDINATE_LIMIT = 1.0e9;

// Uses the alpha bits only when the text carries an alpha. A plain value such as 0xff0000 has a
// zero top byte, which would otherwise read as fully transparent. Text and value must therefore be
// stored as a pair.
QColor drawnColor(const std::string& text, int value) {
    if (GColor::hasAlpha(text)) {
        return GColor::toQColorARGB(value);
    }
    int r, g, b;
    GColor::splitRGB(value, r, g, b);
    return QColor(r, g, b);
}

} // namespace

int tolvanelib::toPaintCoordinate(double value) {
    // NaN fails every comparison, so min and max would turn it into the upper limit instead of 0.
    if (std::isnan(value)) {
        return 0;
    }
    // Clamps before converting, since converting an out-of-range double to int is undefined: 3e9
    // becomes 1000000000, and -2.7 becomes -2.
    return int(std::max(-PAINT_COORDINATE_LIMIT, std::min(PAINT_COORDINATE_LIMIT, value)));
}

// Never destroyed: threads may still change objects while the process exits.
tolvanelib::CrashReleasedSharedMutex& tolvanelib::canvasLock() {
    // Created on first use, so it is ready even for an object built during static initialization.
    static auto* lock = new CrashReleasedSharedMutex;
    return *lock;
}

void tolvanelib::setPaintHints(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing, GObject::isAntiAliasing());
    painter->setRenderHint(QPainter::TextAntialiasing, GObject::isAntiAliasing());
}

QRect tolvanelib::toPaintRect(double x, double y, double width, double height) {
    // NaN is not ordinary either, as the comparison is false, and so takes the clamping path.
    const auto ordinary = [](double value) { return std::fabs(value) <= PAINT_COORDINATE_LIMIT; };
    if (ordinary(x) && ordinary(y) && ordinary(width) && ordinary(height)) {
        return QRect(int(x), int(y), int(width), int(height));
    }
    // Clamps both corners and derives the size from them. For x = -2e9 and width 4e9 the box runs
    // from -1e9 to 1e9, and its width of 2e9 still fits an int. Clamping the width by itself would
    // end the box at 0 and lose its right half.
    const int left = toPaintCoordinate(x);
    const int top = toPaintCoordinate(y);
    return QRect(left, top, toPaintCoordinate(x + width) - left,
                 toPaintCoordinate(y + height) - top);
}

GObject::GObject(double x, double y, double width, double height)
    : _x(x), _y(y), _width(width), _height(height), _lineWidth(1), _opacity(1.0),
      _lineStyle(LINE_SOLID), _colorInt(0), _fillColorInt(0), _fillFlag(false), _visible(true),
      _transformed(false), _parent(nullptr) {
    // A miter join with a high limit keeps sharp corners pointed where a lower limit would cut
    // them off. Flat caps end a line exactly at its end point.
    _pen.setJoinStyle(Qt::MiterJoin);
    _pen.setMiterLimit(99);
    _pen.setCapStyle(Qt::FlatCap);
    _brush.setStyle(Qt::SolidPattern);
}

// Subclasses have left their compounds already; this catches those that do not.
GObject::~GObject() {
    leaveCompounds();
}

// Detaches from every listing compound under one exclusive lock, so a painting sees the object
// either fully listed or not at all. Calling it again is harmless, because the list is then empty.
void GObject::leaveCompounds() {
    std::vector<GCompound*> former;
    {
        tolvanelib::CanvasWriteLock lock;
        former.swap(_listedIn);
        for (GCompound* compound : former) {
            compound->forgetMemberLocked(this);
        }
    }
    // Marked only after the lock is released, in the same order as changeAndRepaint(). The local
    // list reaches every compound that held the object, not just the one the parent links lead to.
    for (GCompound* compound : former) {
        compound->conditionalRepaint();
    }
}

// Tests the box from getBounds(), so an override of that changes the result too. The drawing
// transform is not applied.
bool GObject::contains(double x, double y) const {
    return getBounds().contains(x, y);
}

bool GObject::contains(const GPoint& pt) const {
    return contains(pt.x, pt.y);
}

GPoint GObject::getBottomRightLocation() const {
    return GPoint(getRightX(), getBottomY());
}

double GObject::getBottomY() const {
    return getY() + getHeight();
}

// Built from the virtual getters, so a subclass that computes its own width or height gets
// matching bounds and size.
GRectangle GObject::getBounds() const {
    return GRectangle(getX(), getY(), getWidth(), getHeight());
}

GPoint GObject::getCenterLocation() const {
    return GPoint(getCenterX(), getCenterY());
}

double GObject::getCenterX() const {
    return getX() + getWidth() / 2;
}

double GObject::getCenterY() const {
    return getY() + getHeight() / 2;
}

std::string GObject::getColor() const {
    return _color;
}

std::string GObject::getFillColor() const {
    return _fillColor;
}

double GObject::getHeight() const {
    return _height;
}

GObject::LineStyle GObject::getLineStyle() const {
    return _lineStyle;
}

double GObject::getLineWidth() const {
    return _lineWidth;
}

GPoint GObject::getLocation() const {
    return GPoint(getX(), getY());
}

double GObject::getOpacity() const {
    return _opacity;
}

GCompound* GObject::getParent() const {
    return _parent;
}

double GObject::getRightX() const {
    return getX() + getWidth();
}

GDimension GObject::getSize() const {
    const GRectangle bounds = getBounds();
    return GDimension(bounds.width, bounds.height);
}

double GObject::getWidth() const {
    return _width;
}

double GObject::getX() const {
    return _x;
}

double GObject::getY() const {
    return _y;
}

bool GObject::isFilled() const {
    return _fillFlag;
}

bool GObject::isTransformed() const {
    return _transformed;
}

bool GObject::isVisible() const {
    return _visible;
}

void GObject::move(double dx, double dy) {
    setLocation(getX() + dx, getY() + dy);
}

// Holds the shared lock for the whole walk, so the parent links cannot change midway. A shape in
// an inner compound that sits in an outer one yields the outer one.
GCompound* GObject::topCompound() const {
    tolvanelib::CanvasReadLock lock;
    GCompound* top = _parent;
    while (top && top->_parent) {
        top = top->_parent;
    }
    return top;
}

void GObject::noteChange() {
    if (GCompound* top = topCompound()) {
        // A compound without a parent has nothing above it and marks itself. A plain object
        // outside any compound has no canvas to mark.
        top->conditionalRepaint();
    } else if (auto* self = dynamic_cast<GCompound*>(this)) {
        self->conditionalRepaint();
    }
}

// The mark comes first, so that this object's canvas is among the pending ones when they are
// painted. Without a parent there is nothing to do.
void GObject::repaint() {
    if (GCompound* top = topCompound()) {
        top->conditionalRepaint();
        tolvanelib::RepaintScheduler::instance().paintPendingNow();
    }
}

// Clearing the flag along with the matrix lets setSize() accept the object again.
void GObject::resetTransform() {
    changeAndRepaint([this] {
        _transform = QTransform();
        _transformed = false;
    });
}

// The angle is in degrees. Qt applies the new rotation ahead of the transform already stored, so
// the order of rotate and scale calls matters. Even an angle of 0 marks the object as transformed.
void GObject::rotate(double theta) {
    changeAndRepaint([this, theta] {
        _transformed = true;
        _transform.rotate(theta);
    });
}

void GObject::scale(double sf) {
    scale(sf, sf);
}

void GObject::scale(double sx, double sy) {
    changeAndRepaint([this, sx, sy] {
        _transformed = true;
        _transform.scale(sx, sy);
    });
}

// All four values change under one lock, so no frame shows the new position with the old size.
void GObject::setBounds(double x, double y, double width, double height) {
    changeAndRepaint([this, x, y, width, height] {
        _x = x;
        _y = y;
        _width = width;
        _height = height;
    });
}

void GObject::setBounds(const GRectangle& bounds) {
    setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
}

// Moves the object without resizing it: with height 30, a bottom of 100 puts y at 70.
void GObject::setBottomY(double y) {
    setBottomRightLocation(getRightX(), y);
}

void GObject::setRightX(double x) {
    setBottomRightLocation(x, getBottomY());
}

void GObject::setBottomRightLocation(double x, double y) {
    setLocation(x - getWidth(), y - getHeight());
}

void GObject::setBottomRightLocation(const GPoint& pt) {
    setBottomRightLocation(pt.x, pt.y);
}

void GObject::setCenterX(double x) {
    setCenterLocation(x, getCenterY());
}

void GObject::setCenterY(double y) {
    setCenterLocation(getCenterX(), y);
}

// Keeps the size and moves the object: at width 40, a center x of 100 gives x = 80.
void GObject::setCenterLocation(double x, double y) {
    setLocation(x - getWidth() / 2, y - getHeight() / 2);
}

void GObject::setCenterLocation(const GPoint& pt) {
    setCenterLocation(pt.x, pt.y);
}

void GObject::setColor(int r, int g, int b) {
    storeColor(GColor::convertRGBToColor(r, g, b), GColor::convertRGBToRGB(r, g, b));
}

void GObject::setColor(int rgb) {
    storeColor(GColor::convertRGBToColor(rgb), rgb);
}

// Text without alpha goes through the int overload, so getColor() returns the converted form, not
// necessarily the spelling passed in. Text with alpha is kept as given, because drawnColor()
// checks it to decide whether alpha counts.
void GObject::setColor(const std::string& color) {
    if (!GColor::hasAlpha(color)) {
        setColor(GColor::convertColorToRGB(color));
        return;
    }
    storeColor(color, GColor::convertColorToRGB(color));
}

// Text and value change together, so a painting cannot combine an old one with a new one.
// Capturing the text by reference is fine, since the change runs before this call returns.
void GObject::storeColor(const std::string& text, int value) {
    changeAndRepaint([this, &text, value] {
        _color = text;
        _colorInt = value;
    });
}

void GObject::setFillColor(int r, int g, int b) {
    storeFillColor(GColor::convertRGBToColor(r, g, b), GColor::convertRGBToRGB(r, g, b));
}

void GObject::setFillColor(int rgb) {
    storeFillColor(GColor::convertRGBToColor(rgb), rgb);
}

// An empty text unfills the object; any other fills it.
void GObject::setFillColor(const std::string& color) {
    // Conversion happens before the lock is taken, which keeps the exclusive section down to three
    // assignments.
    const int value = GColor::convertColorToRGB(color);
    const bool filled = !color.empty();
    // An empty text is stored unchanged rather than converted to a color, so toString() leaves the
    // fill color out.
    const std::string text =
        filled && !GColor::hasAlpha(color) ? GColor::convertRGBToColor(value) : color;
    changeAndRepaint([this, &text, value, filled] {
        _fillColor = text;
        _fillColorInt = value;
        _fillFlag = filled;
    });
}

// Leaves the fill flag alone: a color set by number shows only while the object is filled, whereas
// the text overload sets the flag as well.
void GObject::storeFillColor(const std::string& text, int value) {
    changeAndRepaint([this, &text, value] {
        _fillColor = text;
        _fillColorInt = value;
    });
}

void GObject::setFilled(bool flag) {
    changeAndRepaint([this, flag] { _fillFlag = flag; });
}

// Fonts are kept as text and turned back into a QFont at paint time.
void GObject::setFont(const QFont& font) {
    setFont(GFont::toFontString(font));
}

void GObject::setFont(const std::string& font) {
    changeAndRepaint([this, &font] { _font = font; });
}

void GObject::setForeground(int r, int g, int b) {
    setColor(r, g, b);
}

void GObject::setForeground(int rgb) {
    setColor(rgb);
}

void GObject::setForeground(const std::string& color) {
    setColor(color);
}

void GObject::setHeight(double height) {
    setSize(getWidth(), height);
}

void GObject::setLineStyle(LineStyle lineStyle) {
    changeAndRepaint([this, lineStyle] { _lineStyle = lineStyle; });
}

void GObject::setLineWidth(double lineWidth) {
    changeAndRepaint([this, lineWidth] { _lineWidth = lineWidth; });
}

void GObject::setLocation(double x, double y) {
    changeAndRepaint([this, x, y] {
        _x = x;
        _y = y;
    });
}

void GObject::setLocation(const GPoint& pt) {
    setLocation(pt.x, pt.y);
}

void GObject::setOpacity(double opacity) {
    // Checked before the lock is taken. 0.0 is fully transparent and 1.0 opaque.
    require::inRange(opacity, 0.0, 1.0, "GObject::setOpacity");
    changeAndRepaint([this, opacity] { _opacity = opacity; });
}

// Width and height are not to be changed once rotate() or scale() has been called;
// resetTransform() lifts that. setWidth() and setHeight() come through here and obey the same
// rule.
void GObject::setSize(double width, double height) {
    if (_transformed) {
        error("GObject::setSize: Object has been transformed");
    }
    changeAndRepaint([this, width, height] {
        _width = width;
        _height = height;
    });
}

void GObject::setSize(const GDimension& size) {
    setSize(size.width, size.height);
}

void GObject::setVisible(bool flag) {
    changeAndRepaint([this, flag] { _visible = flag; });
}

void GObject::setWidth(double width) {
    setSize(width, getHeight());
}

void GObject::setX(double x) {
    setLocation(x, getY());
}

void GObject::setY(double y) {
    setLocation(getX(), y);
}

// Prints the stored fields, with six decimals from std::to_string, so an x of 1.5 reads
// x=1.500000. Optional parts appear only when set, and a line width only above 1.
std::string GObject::toString() const {
    std::string result = getType() + "(x=" + std::to_string(_x) + ",y=" + std::to_string(_y) +
                         ",w=" + std::to_string(_width) + ",h=" + std::to_string(_height);
    if (_lineWidth > 1) {
        result += ",lineWidth=" + std::to_string(_lineWidth);
    }
    if (!_color.empty()) {
        result += ",color=" + _color;
    }
    if (!_fillColor.empty()) {
        result += ",fillColor=" + _fillColor;
    }
    if (!_font.empty()) {
        result += ",font=" + _font;
    }
    if (!_visible) {
        result += ",visible=false";
    }
    const std::string extra = toStringExtra();
    if (!extra.empty()) {
        result += "," + extra;
    }
    return result + ")";
}

// Drawing order belongs to the parent compound, so this and the three methods below do nothing for
// an object without one.
void GObject::sendToFront() {
    if (_parent) {
        _parent->sendToFront(this);
    }
}

void GObject::sendToBack() {
    if (_parent) {
        _parent->sendToBack(this);
    }
}

void GObject::sendForward() {
    if (_parent) {
        _parent->sendForward(this);
    }
}

void GObject::sendBackward() {
    if (_parent) {
        _parent->sendBackward(this);
    }
}

bool GObject::isAntiAliasing() {
    return _sAntiAliasing;
}

void GObject::setAntiAliasing(bool value) {
    _sAntiAliasing = value;
}

Qt::PenStyle GObject::toQtPenStyle(LineStyle lineStyle) {
    switch (lineStyle) {
    case LINE_NONE:
        return Qt::NoPen;
    case LINE_DASH:
        return Qt::DashLine;
    case LINE_DOT:
        return Qt::DotLine;
    case LINE_DASH_DOT:
        return Qt::DashDotLine;
    case LINE_DASH_DOT_DOT:
        return Qt::DashDotDotLine;
    // Covers LINE_SOLID and any value outside the enum.
    default:
        return Qt::SolidLine;
    }
}

void GObject::initializeBrushAndPen(QPainter* painter) {
    if (!painter) {
        return;
    }
    _pen.setColor(drawnColor(_color, _colorInt));
    // The width is truncated, so 2.9 draws as 2. Anything below 1 becomes 0, which Qt draws as a
    // one-pixel line whatever the transform.
    _pen.setWidth(tolvanelib::toPaintCoordinate(_lineWidth));
    _pen.setStyle(toQtPenStyle(_lineStyle));
    painter->setPen(_pen);
    if (!_font.empty()) {
        painter->setFont(GFont::toQFont(_font));
    }
    if (_fillFlag) {
        _brush.setColor(drawnColor(_fillColor, _fillColorInt));
        painter->setBrush(_brush);
    } else {
        // Set explicitly, because the painter would otherwise keep the brush of the object drawn
        // before.
        painter->setBrush(Qt::NoBrush);
    }
    tolvanelib::setPaintHints(painter);
    painter->setOpacity(_opacity);
    // Replaces the painter's transform instead of multiplying into it, so one object's rotation
    // does not carry over to the next.
    painter->setTransform(_transform, /* combine */ false);
}

// Subclasses return their own fields here without a leading comma, which toString() adds.
std::string GObject::toStringExtra() const {
    return "";
}

std::ostream& operator<<(std::ostream& out, const GObject& obj) {
    return out << obj.toString();
}
