/*
 * Gives the small geometry values and the alignment enums their behavior: building, printing,
 * comparing, scaling, hashing, and conversion to and from text and Qt flags. The shorter rectangle
 * constructors delegate to the one that takes four numbers, toString goes through the stream
 * operators, and the other comparisons are built from == and <. Equality is tolerant, through
 * floatingPointEqual, so points and dimensions are ordered with the same tolerance to agree with
 * it. The functions work on their arguments alone and share no state.
 */
#include "graphics/gtypes.h"

#include <sstream>

#include "collections/hashcode.h"
#include "util/gmath.h"
#include "util/strlib.h"

namespace {

// Takes a type that has an operator<<, so the string form and the printed form of a value cannot
// drift apart. Numbers get the stream's default format: GPoint(1.5, 2) gives "(1.5, 2)".
template <typename T>
std::string toStringVia(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Less by more than the tolerance of ==, so that values that compare equal
// are never less than each other.
bool clearlyLess(double a, double b) {
    return a < b && !floatingPointEqual(a, b);
}

// Points and dimensions order by their first field, then (when the first
// fields are equal within tolerance) by their second.
bool pairLess(double a1, double a2, double b1, double b2) {
    // The second fields count only on a tie in the first: (1, 2) is less than (1, 3), but (2, 0)
    // is not less than (1, 3).
    return clearlyLess(a1, b1) || (floatingPointEqual(a1, b1) && clearlyLess(a2, b2));
}

// An alignment is known by two words, and either one is enough wherever it stands in the text. The
// words must be in lower case, as the callers lower the text first.
bool containsAny(const std::string& text, const char* first, const char* second) {
    return stringContains(text, first) || stringContains(text, second);
}

} // namespace

GPoint::GPoint() : x(0), y(0) {}

GPoint::GPoint(double xValue, double yValue) : x(xValue), y(yValue) {}

std::string GPoint::toString() const {
    return toStringVia(*this);
}

// Declared with the other vector functions in util/gmath.h; defined here, beside the point, so
// that the core library needs no geometry.
double vectorAngle(const GPoint& pt) {
    return vectorAngle(pt.x, pt.y);
}

double vectorDistance(const GPoint& pt) {
    return vectorDistance(pt.x, pt.y);
}

GDimension::GDimension() : width(0), height(0) {}

GDimension::GDimension(double widthValue, double heightValue)
    : width(widthValue), height(heightValue) {}

std::string GDimension::toString() const {
    return toStringVia(*this);
}

GRectangle::GRectangle(double xValue, double yValue, double widthValue, double heightValue)
    : x(xValue), y(yValue), width(widthValue), height(heightValue) {}

GRectangle::GRectangle(double xValue, double yValue, const GDimension& size)
    : GRectangle(xValue, yValue, size.width, size.height) {}

GRectangle::GRectangle(const GPoint& p, double widthValue, double heightValue)
    : GRectangle(p.x, p.y, widthValue, heightValue) {}

GRectangle::GRectangle(const GPoint& p, const GDimension& size)
    : GRectangle(p.x, p.y, size.width, size.height) {}

// With a size of 10 by 10 at the origin, (0, 0) and (9.5, 9.5) are inside and (10, 5) is not. A
// zero or negative size contains no point, since no px can be both at least x and below x + width.
bool GRectangle::contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
}

bool GRectangle::contains(const GPoint& p) const {
    return contains(p.x, p.y);
}

// Right and bottom edges are outside, so the far corner is tested one unit further in. A 10 by 10
// rectangle at the origin contains itself, as (0, 0) and (9, 9) both pass.
bool GRectangle::contains(const GRectangle& r) const {
    return contains(r.x, r.y) && contains(r.x + r.width - 1, r.y + r.height - 1);
}

// The center stays in place: (10, 10, 20, 20) enlarged by 2 is (8, 8, 24, 24). A negative amount
// shrinks the rectangle, possibly to a negative size.
GRectangle GRectangle::enlargedBy(double amount) const {
    return GRectangle(x - amount, y - amount, width + 2 * amount, height + 2 * amount);
}

// True unless one rectangle lies wholly beyond a side of the other. Touching edges count: a
// rectangle that ends at x 10 meets one that starts there, although contains puts that edge
// outside.
bool GRectangle::intersects(const GRectangle& r) const {
    return !(r.x > x + width || x > r.x + r.width || r.y > y + height || y > r.y + r.height);
}

bool GRectangle::isEmpty() const {
    return width <= 0 || height <= 0;
}

std::string GRectangle::toString() const {
    return toStringVia(*this);
}

std::ostream& operator<<(std::ostream& out, const GPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

std::ostream& operator<<(std::ostream& out, const GDimension& d) {
    return out << "(" << d.width << ", " << d.height << ")";
}

std::ostream& operator<<(std::ostream& out, const GRectangle& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

bool operator==(const GPoint& a, const GPoint& b) {
    return floatingPointEqual(a.x, b.x) && floatingPointEqual(a.y, b.y);
}

bool operator!=(const GPoint& a, const GPoint& b) {
    return !(a == b);
}

bool operator<(const GPoint& a, const GPoint& b) {
    return pairLess(a.x, a.y, b.x, b.y);
}

// The tolerant < is false for values that compare equal, so equality has to be added separately
// here.
bool operator<=(const GPoint& a, const GPoint& b) {
    return a < b || a == b;
}

bool operator>(const GPoint& a, const GPoint& b) {
    return b < a;
}

bool operator>=(const GPoint& a, const GPoint& b) {
    return a > b || a == b;
}

bool operator==(const GDimension& a, const GDimension& b) {
    return floatingPointEqual(a.width, b.width) && floatingPointEqual(a.height, b.height);
}

bool operator!=(const GDimension& a, const GDimension& b) {
    return !(a == b);
}

bool operator<(const GDimension& a, const GDimension& b) {
    return pairLess(a.width, a.height, b.width, b.height);
}

bool operator<=(const GDimension& a, const GDimension& b) {
    return a < b || a == b;
}

bool operator>(const GDimension& a, const GDimension& b) {
    return b < a;
}

bool operator>=(const GDimension& a, const GDimension& b) {
    return a > b || a == b;
}

bool operator==(const GRectangle& a, const GRectangle& b) {
    return floatingPointEqual(a.x, b.x) && floatingPointEqual(a.y, b.y) &&
           floatingPointEqual(a.width, b.width) && floatingPointEqual(a.height, b.height);
}

bool operator!=(const GRectangle& a, const GRectangle& b) {
    return !(a == b);
}

// The pairs go in as x, y, width, height, and only the sign of the result is used.
bool operator<(const GRectangle& a, const GRectangle& b) {
    return tolvanelib::collections::compareTo(a.x, b.x, a.y, b.y, a.width, b.width, a.height,
                                              b.height) < 0;
}

bool operator<=(const GRectangle& a, const GRectangle& b) {
    return a < b || a == b;
}

bool operator>(const GRectangle& a, const GRectangle& b) {
    return b < a;
}

bool operator>=(const GRectangle& a, const GRectangle& b) {
    return a > b || a == b;
}

GPoint operator*(const GPoint& p, double k) {
    return GPoint(p.x * k, p.y * k);
}

GDimension operator*(const GDimension& d, double k) {
    return GDimension(d.width * k, d.height * k);
}

int hashCode(const GPoint& p) {
    return hashCode(p.x, p.y);
}

int hashCode(const GDimension& d) {
    return hashCode(d.width, d.height);
}

int hashCode(const GRectangle& r) {
    return hashCode(r.x, r.y, r.width, r.height);
}

// Center is the fallback, so a value outside the enum also gets a text. toHorizontalAlignment
// reads each of these texts back to the alignment it came from.
std::string toString(HorizontalAlignment alignment) {
    switch (alignment) {
    case HALIGN_LEFT:
        return "Left";
    case HALIGN_RIGHT:
        return "Right";
    case HALIGN_STRETCH:
        return "Stretch";
    default:
        return "Center";
    }
}

std::string toString(VerticalAlignment alignment) {
    switch (alignment) {
    case VALIGN_TOP:
        return "Top";
    case VALIGN_BOTTOM:
        return "Bottom";
    case VALIGN_STRETCH:
        return "Stretch";
    default:
        return "Middle";
    }
}

// Case and surrounding spaces don't matter, and the first test that matches wins: " West " is
// left. An empty or unknown text is no error and gives the center.
HorizontalAlignment toHorizontalAlignment(const std::string& alignmentStr) {
    std::string text = toLowerCase(trim(alignmentStr));
    if (containsAny(text, "left", "west")) {
        return HALIGN_LEFT;
    }
    if (containsAny(text, "right", "east")) {
        return HALIGN_RIGHT;
    }
    if (containsAny(text, "stretch", "justify")) {
        return HALIGN_STRETCH;
    }
    return HALIGN_CENTER;
}

// A compass text can serve both directions: "Southeast" is bottom here and right in
// toHorizontalAlignment. Without a match the result is the middle.
VerticalAlignment toVerticalAlignment(const std::string& alignmentStr) {
    std::string text = toLowerCase(trim(alignmentStr));
    if (containsAny(text, "top", "north")) {
        return VALIGN_TOP;
    }
    if (containsAny(text, "bottom", "south")) {
        return VALIGN_BOTTOM;
    }
    if (containsAny(text, "stretch", "justify")) {
        return VALIGN_STRETCH;
    }
    return VALIGN_MIDDLE;
}

// The fallback here is right, not center as in toString, so center needs its own case.
Qt::Alignment toQtAlignment(HorizontalAlignment alignment) {
    switch (alignment) {
    case HALIGN_LEFT:
        return Qt::AlignLeft;
    case HALIGN_CENTER:
        return Qt::AlignHCenter;
    case HALIGN_STRETCH:
        return Qt::AlignJustify;
    default:
        return Qt::AlignRight;
    }
}

Qt::Alignment toQtAlignment(VerticalAlignment alignment) {
    switch (alignment) {
    case VALIGN_TOP:
    // Stretch shares the top flag, since Qt has no vertical counterpart of AlignJustify.
    case VALIGN_STRETCH:
        return Qt::AlignTop;
    case VALIGN_MIDDLE:
        return Qt::AlignVCenter;
    default:
        return Qt::AlignBottom;
    }
}
