/*
 * Turns drawing calls into short-lived shapes: a call such as drawRect builds a shape on the
 * stack, copies the current settings into it through initializeGObject and passes its address to
 * draw(GObject*), which a subclass supplies. Colors are kept twice, as text and as a packed int,
 * and the setters write both together. Getters and setters of the state look at _forwardTarget
 * first and, when it is set, read or write there. GForwardDrawingSurface calls ensureForwardTarget
 * before it hands over a drawing or pixel call, so its target comes into being with the first call
 * that needs it.
 */
#include "graphics/gdrawingsurface.h"

#include <QFont>

#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gimage.h"
#include "graphics/gshapes.h"
#include "graphics/gtext.h"
#include "util/gmath.h"
#include "util/require.h"

namespace {

// Alpha 255 in the top byte and zero in the other three. The literal is too large for an int, so
// the cast keeps its bits and gives -16777216.
const int OPAQUE_BLACK = static_cast<int>(0xFF000000u);

// An empty color was never set; drawn white it would vanish on a fresh canvas.
std::string drawnColor(const std::string& color) {
    // The replacement reaches the temporary shape only; getColor and getFillColor go on returning
    // the empty text.
    return color.empty() ? "black" : color;
}

} // namespace

// The background text and int describe the same value, since the bits 0xffffffff read as a signed
// int are -1. The color, fill color and font texts start out empty, which drawnColor relies on to
// tell a color that was never set.
GDrawingSurface::GDrawingSurface()
    : _forwardTarget(nullptr), _backgroundColor("0xffffffff"), _backgroundColorInt(-1),
      _colorInt(0), _fillColorInt(0), _lineStyle(GObject::LINE_SOLID), _lineWidth(1.0),
      _autoRepaint(true) {}

// The forward target is not deleted here, so whoever made it has to release it.
GDrawingSurface::~GDrawingSurface() = default;

void GDrawingSurface::checkBounds(const std::string& memberName, double x, double y, double width,
                                  double height) const {
    // Pixel indexes start at 0, so the limits passed are one less than the size: a surface of 200
    // by 100 passes 199 and 99.
    require::inRange2D(x, y, width - 1, height - 1, memberName);
}

void GDrawingSurface::checkColor(const std::string& /*memberName*/, int /*rgb*/) const {}

void GDrawingSurface::checkSize(const std::string& /*memberName*/, double /*width*/,
                                double /*height*/) const {}

void GDrawingSurface::conditionalRepaint() {
    // The whole decision goes to the target, so its own automatic repaint flag counts and not the
    // one stored here.
    if (_forwardTarget) {
        _forwardTarget->conditionalRepaint();
        return;
    }
    if (isAutoRepaint()) {
        repaint();
    }
}

void GDrawingSurface::conditionalRepaintRegion(int x, int y, int width, int height) {
    // No branch for the target is needed: isAutoRepaint already asks it, and repaintRegion is
    // virtual, so a forwarding subclass sends the region on.
    if (isAutoRepaint()) {
        repaintRegion(x, y, width, height);
    }
}

void GDrawingSurface::conditionalRepaintRegion(const GRectangle& bounds) {
    if (isAutoRepaint()) {
        repaintRegion(bounds);
    }
}

void GDrawingSurface::draw(GObject* gobj, double x, double y) {
    // The check has to come before setLocation, which would otherwise be called through a null
    // pointer.
    require::nonNull(gobj, "GDrawingSurface::draw");
    // This moves the caller's own object, and it stays at the new place after the drawing is done.
    gobj->setLocation(x, y);
    draw(gobj);
}

void GDrawingSurface::draw(GObject& gobj) {
    // The reference forms end in the pointer form, so a subclass that overrides draw(GObject*)
    // serves both.
    draw(&gobj);
}

void GDrawingSurface::draw(GObject& gobj, double x, double y) {
    draw(&gobj, x, y);
}

void GDrawingSurface::drawArc(double x, double y, double width, double height, double start,
                              double sweep) {
    GArc arc(x, y, width, height, start, sweep);
    // The settings must be copied before draw, because draw receives nothing but the shape. With
    // false, the shape's fill settings are left as its constructor made them.
    initializeGObject(arc, false);
    draw(&arc);
}

// The image is drawn without initializeGObject, so the current color, font and line settings are
// not applied to it.
void GDrawingSurface::drawImage(const std::string& filename, double x, double y) {
    GImage image(filename, x, y);
    draw(&image);
}

void GDrawingSurface::drawLine(const GPoint& p0, const GPoint& p1) {
    drawLine(p0.x, p0.y, p1.x, p1.y);
}

void GDrawingSurface::drawLine(double x0, double y0, double x1, double y1) {
    GLine line(x0, y0, x1, y1, GObject::LINE_SOLID);
    // The solid style given to the constructor is just a starting value; this call replaces it
    // with the surface's current line style and width.
    initializeGObject(line, false);
    draw(&line);
}

void GDrawingSurface::drawOval(const GRectangle& bounds) {
    drawOval(bounds.x, bounds.y, bounds.width, bounds.height);
}

void GDrawingSurface::drawOval(double x, double y, double width, double height) {
    GOval oval(x, y, width, height);
    initializeGObject(oval, false);
    draw(&oval);
}

GPoint GDrawingSurface::drawPolarLine(const GPoint& p0, double r, double theta) {
    return drawPolarLine(p0.x, p0.y, r, theta);
}

// Takes the angle in degrees and returns the end point, so that a path can be drawn by feeding the
// result into the next call.
GPoint GDrawingSurface::drawPolarLine(double x0, double y0, double r, double theta) {
    const double x1 = x0 + r * cosDegrees(theta);
    // The vertical part is subtracted because y grows downward on the surface. From (100, 100)
    // with r 50 and theta 90, the line ends at (100, 50), straight above its start.
    const double y1 = y0 - r * sinDegrees(theta);
    drawLine(x0, y0, x1, y1);
    return GPoint(x1, y1);
}

// Black, set or never set, packs to 0, which as a pixel is transparent.
void GDrawingSurface::drawPixel(double x, double y) {
    // Read through the getter and not from _colorInt, so that a forward target's color is used
    // when there is one.
    const int rgb = getColorInt();
    if (rgb == 0) {
        // The ARGB call is used here because it states the alpha explicitly.
        setPixelARGB(x, y, OPAQUE_BLACK);
        return;
    }
    setPixel(x, y, rgb);
}

void GDrawingSurface::drawPixel(double x, double y, int color) {
    // The given color applies to this pixel alone; the stored drawing color is neither used nor
    // changed.
    setPixel(x, y, color);
}

void GDrawingSurface::drawPixel(double x, double y, const std::string& color) {
    setPixel(x, y, color);
}

void GDrawingSurface::drawPolygon(std::initializer_list<double> coords) {
    GPolygon polygon(coords);
    initializeGObject(polygon, false);
    draw(&polygon);
}

void GDrawingSurface::drawPolygon(std::initializer_list<GPoint> points) {
    GPolygon polygon(points);
    initializeGObject(polygon, false);
    draw(&polygon);
}

void GDrawingSurface::drawRect(const GRectangle& bounds) {
    drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void GDrawingSurface::drawRect(double x, double y, double width, double height) {
    GRect rect(x, y, width, height);
    initializeGObject(rect, false);
    draw(&rect);
}

void GDrawingSurface::drawString(const std::string& text, double x, double y) {
    GText label(text, x, y);
    initializeGObject(label, false);
    draw(&label);
}

void GDrawingSurface::fillArc(double x, double y, double width, double height, double start,
                              double sweep) {
    GArc arc(x, y, width, height, start, sweep);
    // With true, the shape gets the fill color for its inside as well as the drawing color. After
    // setColor("red") and setFillColor("yellow") it carries red as its color and yellow as its
    // fill color.
    initializeGObject(arc, true);
    draw(&arc);
}

void GDrawingSurface::fillOval(const GRectangle& bounds) {
    fillOval(bounds.x, bounds.y, bounds.width, bounds.height);
}

void GDrawingSurface::fillOval(double x, double y, double width, double height) {
    GOval oval(x, y, width, height);
    initializeGObject(oval, true);
    draw(&oval);
}

void GDrawingSurface::fillPolygon(std::initializer_list<double> coords) {
    GPolygon polygon(coords);
    initializeGObject(polygon, true);
    draw(&polygon);
}

void GDrawingSurface::fillPolygon(std::initializer_list<GPoint> points) {
    GPolygon polygon(points);
    initializeGObject(polygon, true);
    draw(&polygon);
}

void GDrawingSurface::fillRect(const GRectangle& bounds) {
    fillRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void GDrawingSurface::fillRect(double x, double y, double width, double height) {
    GRect rect(x, y, width, height);
    initializeGObject(rect, true);
    draw(&rect);
}

int GDrawingSurface::getARGB(double x, double y) const {
    return getPixelARGB(x, y);
}

std::string GDrawingSurface::getBackground() const {
    return _forwardTarget ? _forwardTarget->getBackground() : _backgroundColor;
}

int GDrawingSurface::getBackgroundInt() const {
    return _forwardTarget ? _forwardTarget->getBackgroundInt() : _backgroundColorInt;
}

std::string GDrawingSurface::getColor() const {
    // The result is empty while no color has been set, even though shapes are then drawn in black.
    return _forwardTarget ? _forwardTarget->getColor() : _color;
}

int GDrawingSurface::getColorInt() const {
    return _forwardTarget ? _forwardTarget->getColorInt() : _colorInt;
}

std::string GDrawingSurface::getFillColor() const {
    return _forwardTarget ? _forwardTarget->getFillColor() : _fillColor;
}

int GDrawingSurface::getFillColorInt() const {
    return _forwardTarget ? _forwardTarget->getFillColorInt() : _fillColorInt;
}

std::string GDrawingSurface::getFont() const {
    return _forwardTarget ? _forwardTarget->getFont() : _font;
}

std::string GDrawingSurface::getForeground() const {
    return getColor();
}

int GDrawingSurface::getForegroundInt() const {
    return getColorInt();
}

GObject::LineStyle GDrawingSurface::getLineStyle() const {
    // The style is stored as an int, so it is cast back to the enum here; setLineStyle is what
    // puts a valid enum value there.
    return _forwardTarget ? _forwardTarget->getLineStyle()
                          : static_cast<GObject::LineStyle>(_lineStyle);
}

double GDrawingSurface::getLineWidth() const {
    return _forwardTarget ? _forwardTarget->getLineWidth() : _lineWidth;
}

std::string GDrawingSurface::getPixelString(double x, double y) const {
    // Reads through the virtual getPixel, so the text describes the pixel a subclass returns, in
    // the format GColor produces.
    return GColor::convertRGBToColor(getPixel(x, y));
}

int GDrawingSurface::getRGB(double x, double y) const {
    return getPixel(x, y);
}

std::string GDrawingSurface::getRGBString(double x, double y) const {
    return GColor::convertRGBToColor(getPixel(x, y));
}

void GDrawingSurface::initializeGObject(GObject& gobj, bool filled) {
    initializeGObject(&gobj, filled);
}

// Copies the drawing state into a shape just before it is drawn. The values come from the getters,
// so a surface with a forward target dresses the shape in the target's settings. A null pointer is
// ignored.
void GDrawingSurface::initializeGObject(GObject* gobj, bool filled) {
    if (!gobj) {
        return;
    }
    gobj->setColor(drawnColor(getColor()));
    if (filled) {
        // Set just for filled shapes; an outline keeps its own fill flag and never receives the
        // fill color.
        gobj->setFilled(true);
        gobj->setFillColor(drawnColor(getFillColor()));
    }
    gobj->setFont(getFont());
    gobj->setLineStyle(getLineStyle());
    gobj->setLineWidth(getLineWidth());
}

bool GDrawingSurface::isAutoRepaint() const {
    return _forwardTarget ? _forwardTarget->isAutoRepaint() : _autoRepaint;
}

bool GDrawingSurface::isRepaintImmediately() const {
    return isAutoRepaint();
}

void GDrawingSurface::repaintRegion(const GRectangle& bounds) {
    // Ends in the overload with four ints, which is the one a subclass has to supply.
    repaintRegion(static_cast<int>(bounds.x), static_cast<int>(bounds.y),
                  static_cast<int>(bounds.width), static_cast<int>(bounds.height));
}

void GDrawingSurface::setAutoRepaint(bool autoRepaint) {
    if (_forwardTarget) {
        _forwardTarget->setAutoRepaint(autoRepaint);
        return;
    }
    _autoRepaint = autoRepaint;
}

void GDrawingSurface::setBackground(int color) {
    if (_forwardTarget) {
        _forwardTarget->setBackground(color);
        return;
    }
    // Both forms change together so that getBackground and getBackgroundInt agree. This stores the
    // value and does not itself clear or repaint anything.
    _backgroundColorInt = color;
    _backgroundColor = GColor::convertRGBToColor(color);
}

void GDrawingSurface::setBackground(const std::string& color) {
    if (_forwardTarget) {
        _forwardTarget->setBackground(color);
        return;
    }
    _backgroundColor = color;
    _backgroundColorInt = GColor::convertColorToRGB(color);
}

void GDrawingSurface::setColor(int color) {
    if (_forwardTarget) {
        _forwardTarget->setColor(color);
        // The fill color is sent separately, so it follows the drawing color even if the target's
        // class overrides setColor without touching the fill.
        _forwardTarget->setFillColor(color);
        return;
    }
    _colorInt = color;
    _color = GColor::convertRGBToColor(color);
    // Setting the drawing color also resets the fill color. To have them differ, call setFillColor
    // afterwards: setFillColor("blue") followed by setColor("red") leaves both red.
    _fillColorInt = _colorInt;
    _fillColor = _color;
}

void GDrawingSurface::setColor(const std::string& color) {
    if (_forwardTarget) {
        _forwardTarget->setColor(color);
        _forwardTarget->setFillColor(color);
        return;
    }
    _color = color;
    // The text is kept as the caller wrote it, and the int is derived from it; the int overload
    // works the other way round.
    _colorInt = GColor::convertColorToRGB(color);
    _fillColor = _color;
    _fillColorInt = _colorInt;
}

void GDrawingSurface::setDrawingForwardTarget(GDrawingSurface* forwardTarget) {
    // Just the pointer changes. Settings stored here earlier are not copied to the target, and
    // passing null makes this surface's own fields count again.
    _forwardTarget = forwardTarget;
}

void GDrawingSurface::setFillColor(int color) {
    if (_forwardTarget) {
        _forwardTarget->setFillColor(color);
        return;
    }
    _fillColorInt = color;
    _fillColor = GColor::convertRGBToColor(color);
}

void GDrawingSurface::setFillColor(const std::string& color) {
    if (_forwardTarget) {
        _forwardTarget->setFillColor(color);
        return;
    }
    _fillColor = color;
    _fillColorInt = GColor::convertColorToRGB(color);
}

void GDrawingSurface::setFont(const QFont& font) {
    if (_forwardTarget) {
        _forwardTarget->setFont(font);
        return;
    }
    // The state holds fonts as text, so a QFont is converted before it is stored and getFont can
    // return it in that form.
    _font = GFont::toFontString(font);
}

void GDrawingSurface::setFont(const std::string& font) {
    if (_forwardTarget) {
        _forwardTarget->setFont(font);
        return;
    }
    _font = font;
}

void GDrawingSurface::setForeground(int color) {
    // Foreground is another name for the drawing color, so this replaces the fill color too.
    setColor(color);
}

void GDrawingSurface::setForeground(const std::string& color) {
    setColor(color);
}

void GDrawingSurface::setLineStyle(GObject::LineStyle lineStyle) {
    if (_forwardTarget) {
        _forwardTarget->setLineStyle(lineStyle);
        return;
    }
    _lineStyle = lineStyle;
}

void GDrawingSurface::setLineWidth(double lineWidth) {
    if (_forwardTarget) {
        _forwardTarget->setLineWidth(lineWidth);
        return;
    }
    _lineWidth = lineWidth;
}

void GDrawingSurface::setPixel(double x, double y, int r, int g, int b) {
    // Packs the three components into one int and goes on to the overload a subclass implements.
    setPixel(x, y, GColor::convertRGBToRGB(r, g, b));
}

void GDrawingSurface::setPixel(double x, double y, const std::string& color) {
    setPixel(x, y, GColor::convertColorToRGB(color));
}

void GDrawingSurface::setPixelARGB(double x, double y, int a, int r, int g, int b) {
    // Packs alpha along with the color components, so the caller decides how opaque the pixel is.
    setPixelARGB(x, y, GColor::convertARGBToARGB(a, r, g, b));
}

void GDrawingSurface::setRepaintImmediately(bool repaintImmediately) {
    setAutoRepaint(repaintImmediately);
}

void GDrawingSurface::setRGB(double x, double y, int rgb) {
    setPixel(x, y, rgb);
}

void GDrawingSurface::setRGB(double x, double y, int r, int g, int b) {
    setPixel(x, y, r, g, b);
}

void GDrawingSurface::setRGB(double x, double y, const std::string& color) {
    setPixel(x, y, GColor::convertColorToRGB(color));
}

GForwardDrawingSurface::GForwardDrawingSurface() = default;

GForwardDrawingSurface::~GForwardDrawingSurface() = default;

void GForwardDrawingSurface::clear() {
    // Clearing does not create a target: while there is none, nothing has been drawn through this
    // surface and the call does nothing.
    if (_forwardTarget) {
        _forwardTarget->clear();
    }
}

void GForwardDrawingSurface::draw(GObject* gobj) {
    // This must come first, because the next line uses _forwardTarget without a null check. The
    // implementation has to leave it set, and it is called again on later draws, when a target
    // already exists.
    ensureForwardTarget();
    _forwardTarget->draw(gobj);
}

void GForwardDrawingSurface::draw(GObject* gobj, double x, double y) {
    // The location is set by the target's own overload, so the object is moved once, there.
    ensureForwardTarget();
    _forwardTarget->draw(gobj, x, y);
}

void GForwardDrawingSurface::draw(GObject& gobj) {
    ensureForwardTarget();
    _forwardTarget->draw(gobj);
}

void GForwardDrawingSurface::draw(GObject& gobj, double x, double y) {
    ensureForwardTarget();
    _forwardTarget->draw(gobj, x, y);
}

void GForwardDrawingSurface::draw(QPainter* painter) {
    ensureForwardTarget();
    _forwardTarget->draw(painter);
}

void GForwardDrawingSurface::ensureForwardTargetConstHack() const {
    if (!_forwardTarget) {
        // The getters are const but may have to create the target, which changes this object, so
        // const is cast away for that one call.
        const_cast<GForwardDrawingSurface*>(this)->ensureForwardTarget();
    }
}

int GForwardDrawingSurface::getPixel(double x, double y) const {
    // A pixel can be read before anything was drawn; the target is then created first and answers
    // with its initial content.
    ensureForwardTargetConstHack();
    return _forwardTarget->getPixel(x, y);
}

int GForwardDrawingSurface::getPixelARGB(double x, double y) const {
    ensureForwardTargetConstHack();
    return _forwardTarget->getPixelARGB(x, y);
}

Grid<int> GForwardDrawingSurface::getPixels() const {
    ensureForwardTargetConstHack();
    return _forwardTarget->getPixels();
}

Grid<int> GForwardDrawingSurface::getPixelsARGB() const {
    ensureForwardTargetConstHack();
    return _forwardTarget->getPixelsARGB();
}

bool GForwardDrawingSurface::isAutoRepaint() const {
    // Even this question creates the target, so the answer is the target's flag and not the
    // _autoRepaint field stored here.
    ensureForwardTargetConstHack();
    return _forwardTarget->isAutoRepaint();
}

void GForwardDrawingSurface::repaint() {
    // Like clear, repainting without a target does nothing and creates none.
    if (_forwardTarget) {
        _forwardTarget->repaint();
    }
}

void GForwardDrawingSurface::repaintRegion(int x, int y, int width, int height) {
    if (_forwardTarget) {
        _forwardTarget->repaintRegion(x, y, width, height);
    }
}

void GForwardDrawingSurface::setAutoRepaint(bool autoRepaint) {
    ensureForwardTarget();
    _forwardTarget->setAutoRepaint(autoRepaint);
}

void GForwardDrawingSurface::setBackground(int color) {
    // Creating the target before storing a setting means the value lands in the target at once,
    // and nothing has to be carried over later.
    ensureForwardTarget();
    _forwardTarget->setBackground(color);
}

void GForwardDrawingSurface::setBackground(const std::string& color) {
    ensureForwardTarget();
    _forwardTarget->setBackground(color);
}

void GForwardDrawingSurface::setColor(int color) {
    ensureForwardTarget();
    // One call is enough for both colors when the target uses the base setColor, which sets the
    // fill color as well.
    _forwardTarget->setColor(color);
}

void GForwardDrawingSurface::setColor(const std::string& color) {
    ensureForwardTarget();
    _forwardTarget->setColor(color);
}

void GForwardDrawingSurface::setFillColor(int color) {
    ensureForwardTarget();
    _forwardTarget->setFillColor(color);
}

void GForwardDrawingSurface::setFillColor(const std::string& color) {
    ensureForwardTarget();
    _forwardTarget->setFillColor(color);
}

void GForwardDrawingSurface::setFont(const QFont& font) {
    ensureForwardTarget();
    _forwardTarget->setFont(font);
}

void GForwardDrawingSurface::setFont(const std::string& font) {
    ensureForwardTarget();
    _forwardTarget->setFont(font);
}

void GForwardDrawingSurface::setLineWidth(double lineWidth) {
    ensureForwardTarget();
    _forwardTarget->setLineWidth(lineWidth);
}

void GForwardDrawingSurface::setPixel(double x, double y, int rgb) {
    ensureForwardTarget();
    _forwardTarget->setPixel(x, y, rgb);
}

void GForwardDrawingSurface::setPixel(double x, double y, int r, int g, int b) {
    ensureForwardTarget();
    // The components are passed on unpacked, so the target does the packing and any override it
    // has of this overload is honored.
    _forwardTarget->setPixel(x, y, r, g, b);
}

void GForwardDrawingSurface::setPixelARGB(double x, double y, int argb) {
    ensureForwardTarget();
    _forwardTarget->setPixelARGB(x, y, argb);
}

void GForwardDrawingSurface::setPixelARGB(double x, double y, int a, int r, int g, int b) {
    ensureForwardTarget();
    _forwardTarget->setPixelARGB(x, y, a, r, g, b);
}

void GForwardDrawingSurface::setPixels(const Grid<int>& pixels) {
    // The grid is passed on by reference without a copy or a size check here.
    ensureForwardTarget();
    _forwardTarget->setPixels(pixels);
}

void GForwardDrawingSurface::setPixelsARGB(const Grid<int>& pixelsARGB) {
    ensureForwardTarget();
    _forwardTarget->setPixelsARGB(pixelsARGB);
}

void GForwardDrawingSurface::setRepaintImmediately(bool repaintImmediately) {
    ensureForwardTarget();
    // Goes to setAutoRepaint because the two names stand for one setting.
    _forwardTarget->setAutoRepaint(repaintImmediately);
}
