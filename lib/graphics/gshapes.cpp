/*
 * Draws arcs, lines, ovals, polygons and rectangles, and answers which points they contain and
 * what box they fill. Setters change a shape's fields inside changeAndRepaint, so that the change
 * and its repaint go together; draw, contains and getBounds then work from those fields. The y
 * axis points down while angles run counterclockwise from the right, which is why sines are
 * subtracted. Each draw does nothing without a painter and sets brush and pen before it paints.
 * Each destructor calls leaveCompounds itself, while the object still has its own type: once it
 * has ended, virtual calls would reach the base class.
 */
#include "graphics/gshapes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <QPainter>
#include <QPolygonF>

#include "util/gmath.h"
#include "util/require.h"

using tolvanelib::toPaintCoordinate;
using tolvanelib::toPaintRect;

namespace {

// Divided by the mean radius in GArc::contains, so that the band around the curve keeps about the
// same width on small and large arcs.
double s_ARC_TOLERANCE() {
    static const double tolerance = 2.5;
    return tolerance;
}

// In pixels, the distance from the line within which a point still counts as on it.
double s_LINE_TOLERANCE() {
    static const double tolerance = 1.5;
    return tolerance;
}

// Into [0, 360]; a negative angle counts back from 360.
double normalizeAngle(double degrees) {
    // -30 gives 330 and 750 gives 30. -360 gives 360 rather than 0, so a caller has to treat both
    // as the same direction.
    return degrees < 0 ? 360 - std::fmod(-degrees, 360) : std::fmod(degrees, 360);
}

double squared(double value) {
    return value * value;
}

// Calls action(x, y) for each pair of numbers; an odd last number is left out.
template <typename Action>
void forEachPair(std::initializer_list<double> coords, Action action) {
    // The test against the end has to come first: with an even count the iterator lands on the
    // end, and nothing past it may be formed.
    for (auto it = coords.begin(); it != coords.end() && it + 1 != coords.end(); it += 2) {
        action(*it, *(it + 1));
    }
}

} // namespace

// ---- GArc ----

GArc::GArc(double width, double height, double start, double sweep)
    : GArc(0, 0, width, height, start, sweep) {}

GArc::GArc(double x, double y, double width, double height, double start, double sweep)
    : GObject(x, y, width, height), _start(start), _sweep(sweep) {}

GArc::~GArc() {
    leaveCompounds();
}

// Both ends of the sweep count as inside. A negative sweep is turned round first: start 90 with
// sweep -120 becomes start -30 with extent 120.
bool GArc::containsAngle(double theta) const {
    const double start = std::min(_start, _start + _sweep);
    const double extent = std::fabs(_sweep);
    if (extent >= 360) {
        return true;
    }
    theta = normalizeAngle(theta);
    const double from = normalizeAngle(start);
    // The sweep passes through 0, so it is tested as two pieces. Start 350 with sweep 40 ends at
    // 390: 355 matches the first piece, 20 the second as it is at most 30, and 40 neither.
    if (from + extent > 360) {
        return from <= theta || theta <= from + extent - 360;
    }
    return from <= theta && theta <= from + extent;
}

bool GArc::contains(double x, double y) const {
    const double rx = getWidth() / 2;
    const double ry = getHeight() / 2;
    // A flat arc contains nothing; this also keeps the divisions by the radii below from dividing
    // by zero.
    if (floatingPointEqual(rx, 0.0) || floatingPointEqual(ry, 0.0)) {
        return false;
    }
    const double dx = x - (getX() + rx);
    const double dy = y - (getY() + ry);
    // The squared distance from the centre in units of the radii: 1 on the ellipse, less inside.
    // For an unfilled arc of 100 by 100 the allowed difference is 2.5 / 50 = 0.05, which takes
    // distances from about 48.7 to 51.2 around the radius of 50.
    const double r = squared(dx) / squared(rx) + squared(dy) / squared(ry);
    if (isFilled()) {
        if (r > 1.0) {
            return false;
        }
    } else if (std::fabs(1.0 - r) > s_ARC_TOLERANCE() / ((rx + ry) / 2)) {
        return false;
    }
    // Dividing by the radii turns the ellipse into a circle, so the angle found is the one
    // getArcPoint uses. On an arc 200 wide and 100 high, the point for 45 degrees gives 45 back,
    // which the raw offsets would not.
    return containsAngle(toDegrees(std::atan2(-dy / ry, dx / rx)));
}

void GArc::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    // Qt takes angles in sixteenths of a degree, so 90 is passed as 1440.
    painter->drawChord(toPaintRect(getX(), getY(), getWidth(), getHeight()),
                       toPaintCoordinate(16 * _start), toPaintCoordinate(16 * _sweep));
}

// The box starts from the two end points and grows to each outermost point of the ellipse that the
// sweep passes. A 100 by 100 arc at the origin from 0 through 180 has its ends at (100, 50) and
// (0, 50); the sweep contains 90, so the top moves to 0 and the box is 100 by 50.
GRectangle GArc::getBounds() const {
    const double rx = getWidth() / 2;
    const double ry = getHeight() / 2;
    const double cx = getX() + rx;
    const double cy = getY() + ry;
    const double x1 = cx + rx * std::cos(toRadians(_start));
    const double y1 = cy - ry * std::sin(toRadians(_start));
    const double x2 = cx + rx * std::cos(toRadians(_start + _sweep));
    const double y2 = cy - ry * std::sin(toRadians(_start + _sweep));
    double minX = std::min(x1, x2);
    double minY = std::min(y1, y2);
    double maxX = std::max(x1, x2);
    double maxY = std::max(y1, y2);
    if (containsAngle(0)) {
        maxX = cx + rx;
    }
    if (containsAngle(90)) {
        minY = cy - ry;
    }
    if (containsAngle(180)) {
        minX = cx - rx;
    }
    if (containsAngle(270)) {
        maxY = cy + ry;
    }
    if (isFilled()) {
        minX = std::min(minX, cx);
        minY = std::min(minY, cy);
        maxX = std::max(maxX, cx);
        maxY = std::max(maxY, cy);
    }
    return GRectangle(minX, minY, maxX - minX, maxY - minY);
}

GPoint GArc::getArcPoint(double theta) const {
    const double rx = getWidth() / 2;
    const double ry = getHeight() / 2;
    return GPoint(getX() + rx + rx * std::cos(toRadians(theta)),
                  getY() + ry - ry * std::sin(toRadians(theta)));
}

GPoint GArc::getEndPoint() const {
    return getArcPoint(_start + _sweep);
}

// The frame of the whole ellipse the arc is cut from, in contrast to getBounds, which fits the
// swept part.
GRectangle GArc::getFrameRectangle() const {
    return GRectangle(getX(), getY(), getWidth(), getHeight());
}

double GArc::getStartAngle() const {
    return _start;
}

GPoint GArc::getStartPoint() const {
    return getArcPoint(_start);
}

double GArc::getSweepAngle() const {
    return _sweep;
}

std::string GArc::getType() const {
    return "GArc";
}

void GArc::setFrameRectangle(const GRectangle& rect) {
    setFrameRectangle(rect.x, rect.y, rect.width, rect.height);
}

void GArc::setFrameRectangle(double x, double y, double width, double height) {
    setBounds(x, y, width, height);
}

void GArc::setStartAngle(double start) {
    changeAndRepaint([this, start] { _start = start; });
}

void GArc::setSweepAngle(double sweep) {
    changeAndRepaint([this, sweep] { _sweep = sweep; });
}

std::string GArc::toStringExtra() const {
    std::ostringstream out;
    out << " start=" << _start << " sweep=" << _sweep;
    return out.str();
}

// ---- GLine ----

GLine::GLine(double x0, double y0, double x1, double y1, LineStyle lineStyle)
    : GObject(x0, y0, 0, 0), _dx(0), _dy(0) {
    // The offsets start at zero and get their real values here, through the same path as later
    // changes.
    setPoints(x0, y0, x1, y1);
    setLineStyle(lineStyle);
}

GLine::GLine(const GPoint& p0, const GPoint& p1) : GLine(p0.x, p0.y, p1.x, p1.y, LINE_SOLID) {}

GLine::~GLine() {
    leaveCompounds();
}

// Tests from cheap to costly: near an end, outside the widened box, then the distance to the line.
// Distances are compared squared, which saves the square roots.
bool GLine::contains(double x, double y) const {
    const double t = s_LINE_TOLERANCE();
    const double x0 = getStartX();
    const double y0 = getStartY();
    const double x1 = getEndX();
    const double y1 = getEndY();
    if (squared(x - x0) + squared(y - y0) < squared(t) ||
        squared(x - x1) + squared(y - y1) < squared(t)) {
        return true;
    }
    // Also bounds the last test, which measures against the endless line through both points and
    // would otherwise accept points far beyond the ends.
    if (x < std::min(x0, x1) - t || x > std::max(x0, x1) + t || y < std::min(y0, y1) - t ||
        y > std::max(y0, y1) + t) {
        return false;
    }
    // Both ends coincide, so the end test above has decided already, and the length below would be
    // a zero divisor.
    if (floatingPointEqual(x0 - x1, 0.0) && floatingPointEqual(y0 - y1, 0.0)) {
        return false;
    }
    // How far along the line the nearest point lies, 0 at the start and 1 at the end. For (0, 0)
    // to (10, 0) and the point (5, 1) it is 50 / 100 = 0.5; the nearest point is (5, 0), and the
    // squared distance 1 is below 2.25.
    const double u =
        ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (squared(x1 - x0) + squared(y1 - y0));
    return squared(x - (x0 + u * (x1 - x0))) + squared(y - (y0 + u * (y1 - y0))) < squared(t);
}

void GLine::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    painter->drawLine(toPaintCoordinate(getStartX()), toPaintCoordinate(getStartY()),
                      toPaintCoordinate(getEndX()), toPaintCoordinate(getEndY()));
}

GRectangle GLine::getBounds() const {
    return GRectangle(std::min(getStartX(), getEndX()), std::min(getStartY(), getEndY()),
                      std::fabs(_dx), std::fabs(_dy));
}

GPoint GLine::getEndPoint() const {
    return GPoint(getEndX(), getEndY());
}

double GLine::getEndX() const {
    return getX() + _dx;
}

double GLine::getEndY() const {
    return getY() + _dy;
}

// Taken from the offset, since the base class was given a size of zero; the sign is dropped for
// lines that run upwards.
double GLine::getHeight() const {
    return std::fabs(_dy);
}

GPoint GLine::getStartPoint() const {
    return GPoint(getStartX(), getStartY());
}

double GLine::getStartX() const {
    return getX();
}

double GLine::getStartY() const {
    return getY();
}

std::string GLine::getType() const {
    return "GLine";
}

double GLine::getWidth() const {
    return std::fabs(_dx);
}

void GLine::setEndPoint(double x, double y) {
    setPoints(getStartX(), getStartY(), x, y);
}

void GLine::setEndPoint(const GPoint& pt) {
    setEndPoint(pt.x, pt.y);
}

// The end is stored as an offset from the start, so moving the object's position carries both ends
// along. (10, 20) to (40, 60) is kept as position (10, 20) with offset (30, 40).
void GLine::setPoints(double x0, double y0, double x1, double y1) {
    changeAndRepaint([=] {
        _x = x0;
        _y = y0;
        _dx = x1 - x0;
        _dy = y1 - y0;
    });
}

void GLine::setPoints(const GPoint& p0, const GPoint& p1) {
    setPoints(p0.x, p0.y, p1.x, p1.y);
}

// The end is read before anything changes, so it stays in place: moving the start of (10, 20) to
// (40, 60) to (0, 0) makes the offset (40, 60).
void GLine::setStartPoint(double x, double y) {
    setPoints(x, y, getEndX(), getEndY());
}

void GLine::setStartPoint(const GPoint& pt) {
    setStartPoint(pt.x, pt.y);
}

std::string GLine::toStringExtra() const {
    std::ostringstream out;
    out << "x2=" << getEndX() << " y2=" << getEndY();
    return out.str();
}

// ---- GOval ----

GOval::GOval(double x, double y, double width, double height) : GObject(x, y, width, height) {}

GOval::~GOval() {
    leaveCompounds();
}

bool GOval::contains(double x, double y) const {
    const double rx = getWidth() / 2;
    const double ry = getHeight() / 2;
    // An oval with no width or height contains no point, and must not reach the divisions below.
    if (floatingPointEqual(rx, 0.0) || floatingPointEqual(ry, 0.0)) {
        return false;
    }
    const double dx = x - (getX() + rx);
    const double dy = y - (getY() + ry);
    return squared(dx) / squared(rx) + squared(dy) / squared(ry) <= 1.0;
}

void GOval::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    painter->drawEllipse(toPaintRect(getX(), getY(), getWidth(), getHeight()));
}

std::string GOval::getType() const {
    return "GOval";
}

// ---- GPolygon ----

GPolygon::GPolygon() : GObject(0, 0, 0, 0), _cx(0), _cy(0) {}

GPolygon::GPolygon(std::initializer_list<double> coords) : GPolygon() {
    addVertexes(coords);
}

GPolygon::GPolygon(std::initializer_list<GPoint> points) : GPolygon() {
    addVertexes(points);
}

GPolygon::~GPolygon() {
    leaveCompounds();
}

// Counts from the vertex added last, kept in _cx and _cy: after addVertex(10, 10), addEdge(5, 0)
// adds (15, 10). A new polygon counts from (0, 0).
void GPolygon::addEdge(double dx, double dy) {
    addVertex(_cx + dx, _cy + dy);
}

void GPolygon::addEdge(const GPoint& pt) {
    addEdge(pt.x, pt.y);
}

void GPolygon::addEdges(std::initializer_list<double> coords) {
    forEachPair(coords, [this](double dx, double dy) { addEdge(dx, dy); });
}

void GPolygon::addEdges(std::initializer_list<GPoint> points) {
    for (const GPoint& pt : points) {
        addEdge(pt);
    }
}

// The minus sign makes positive angles turn upwards on the screen: r 10 at 90 degrees moves 10 up.
void GPolygon::addPolarEdge(double r, double theta) {
    addEdge(r * std::cos(toRadians(theta)), -r * std::sin(toRadians(theta)));
}

// The other ways to add vertices and edges end here, so the current point and the list change
// together.
void GPolygon::addVertex(double x, double y) {
    changeAndRepaint([this, x, y] {
        _cx = x;
        _cy = y;
        _vertices.add(GPoint(x, y));
    });
}

void GPolygon::addVertex(const GPoint& pt) {
    addVertex(pt.x, pt.y);
}

void GPolygon::addVertexes(std::initializer_list<double> coords) {
    forEachPair(coords, [this](double x, double y) { addVertex(x, y); });
}

void GPolygon::addVertexes(std::initializer_list<GPoint> points) {
    for (const GPoint& pt : points) {
        addVertex(pt);
    }
}

void GPolygon::clear() {
    changeAndRepaint([this] { _vertices.clear(); });
}

// Counts the edges that a ray to the right of the point crosses; an odd count means inside. This
// is the same odd-even rule that draw fills by, so the two agree where edges cross each other.
bool GPolygon::contains(double x, double y) const {
    int n = _vertices.size();
    if (n < 2) {
        return false;
    }
    // Vertices are stored relative to the polygon's position, so the point is moved into their
    // coordinates.
    x -= getX();
    y -= getY();
    const GPoint& first = _vertices[0];
    const GPoint& last = _vertices[n - 1];
    // A list that repeats its first vertex at the end is closed already; the repeat is dropped, as
    // the loop joins last to first itself.
    if (QPointF(first.x, first.y) == QPointF(last.x, last.y)) {
        n--;
    }
    int crossings = 0;
    for (int i = 0; i < n; i++) {
        const GPoint& p = _vertices[i];
        const GPoint& q = _vertices[(i + 1) % n];
        // An edge counts when its ends lie on different sides of y, with an end exactly at y taken
        // as above it on the screen. A vertex shared by two edges is thus not counted twice by a
        // passing ray, and level edges drop out before the division. For (0, 0), (10, 0), (0, 10)
        // and the point (2, 3), just the slanted edge counts, as -3 > -8, so the point is inside.
        if ((y < p.y) != (y < q.y) && (q.x - p.x) * (y - p.y) / (q.y - p.y) > x - p.x) {
            crossings++;
        }
    }
    return crossings % 2 == 1;
}

void GPolygon::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    QPolygonF polygon;
    for (const GPoint& vertex : _vertices) {
        polygon << QPointF(vertex.x + getX(), vertex.y + getY());
    }
    painter->drawPolygon(polygon, Qt::OddEvenFill);
}

GRectangle GPolygon::getBounds() const {
    if (_vertices.isEmpty()) {
        // Without vertices there is no extent, so the box is an empty one at the polygon's
        // position.
        return GRectangle(getX(), getY(), 0, 0);
    }
    double minX = _vertices[0].x;
    double maxX = minX;
    double minY = _vertices[0].y;
    double maxY = minY;
    for (const GPoint& vertex : _vertices) {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    return GRectangle(minX + getX(), minY + getY(), maxX - minX, maxY - minY);
}

double GPolygon::getHeight() const {
    return getBounds().height;
}

std::string GPolygon::getType() const {
    return "GPolygon";
}

// Relative to the polygon's position, not to the canvas; setVertex takes the same coordinates.
GPoint GPolygon::getVertex(int i) const {
    return _vertices.get(i);
}

int GPolygon::getVertexCount() const {
    return _vertices.size();
}

// A copy, so changing the result leaves the polygon as it is.
Vector<GPoint> GPolygon::getVertices() const {
    return _vertices;
}

double GPolygon::getWidth() const {
    return getBounds().width;
}

void GPolygon::setVertex(int i, GPoint point) {
    changeAndRepaint([this, i, point] { _vertices[i] = point; });
}

std::string GPolygon::toStringExtra() const {
    return "vertices=" + std::to_string(_vertices.size());
}

// ---- GRect ----

GRect::GRect(double x, double y, double width, double height) : GObject(x, y, width, height) {}

GRect::~GRect() {
    leaveCompounds();
}

void GRect::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    // Axis-aligned edges stay crisp without anti-aliasing.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(toPaintRect(getX(), getY(), getWidth(), getHeight()));
    // Puts the hint back to the object's setting, so that the switch above does not carry over to
    // later painting.
    painter->setRenderHint(QPainter::Antialiasing, isAntiAliasing());
}

std::string GRect::getType() const {
    return "GRect";
}

// ---- GRoundRect ----

const double GRoundRect::DEFAULT_CORNER = 10.0;

GRoundRect::GRoundRect(double width, double height, double corner)
    : GRoundRect(0, 0, width, height, corner) {}

GRoundRect::GRoundRect(double x, double y, double width, double height, double corner)
    : GRect(x, y, width, height), _corner(corner) {
    // Zero is allowed and gives square corners.
    require::nonNegative(corner, "GRoundRect::constructor", "corner");
}

// GRect's destructor runs next and calls leaveCompounds a second time.
GRoundRect::~GRoundRect() {
    leaveCompounds();
}

bool GRoundRect::contains(double x, double y) const {
    if (!GObject::contains(x, y)) {
        return false;
    }
    // Half the corner size is the corner's radius, held to half the width and height so that
    // corners do not overlap: a corner of 10 on a width of 6 gives 3.
    const double rx = std::min(_corner, getWidth()) / 2;
    const double ry = std::min(_corner, getHeight()) / 2;
    // Square corners: the box test alone decides.
    if (rx <= 0 || ry <= 0) {
        return true;
    }
    // The distances to the nearest side edge and to the nearest top or bottom edge, so one test
    // serves all four corners.
    const double dx = std::min(std::fabs(x - getX()), std::fabs(x - getRightX()));
    const double dy = std::min(std::fabs(y - getY()), std::fabs(y - getBottomY()));
    if (dx > rx || dy > ry) {
        return true;
    }
    // Inside a corner's square the rounded edge decides. With radius 5, a point 1 from both edges
    // gives 32 / 25 = 1.28 and is outside; one 2 from both gives 18 / 25 = 0.72 and is inside.
    return squared(dx - rx) / squared(rx) + squared(dy - ry) / squared(ry) <= 1.0;
}

void GRoundRect::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    // Qt wants a radius, while the corner size is a diameter: 10 becomes 5, as in contains.
    const double radius = toPaintCoordinate(_corner / 2);
    painter->drawRoundedRect(toPaintRect(getX(), getY(), getWidth(), getHeight()), radius, radius,
                             Qt::AbsoluteSize);
}

double GRoundRect::getCorner() const {
    return _corner;
}

std::string GRoundRect::getType() const {
    return "GRoundRect";
}

void GRoundRect::setCorner(double corner) {
    // Checked before the change, so a negative corner does not replace the current one.
    require::nonNegative(corner, "GRoundRect::setCorner", "corner");
    changeAndRepaint([this, corner] { _corner = corner; });
}

std::string GRoundRect::toStringExtra() const {
    return "corner=" + std::to_string(_corner);
}
