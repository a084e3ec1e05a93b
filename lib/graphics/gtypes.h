/*
 * Declares plain value types for positions, sizes and rectangles, whose public fields may be
 * changed freely, and two enums for alignment. Free operators and functions around them print,
 * compare, scale, hash and convert them. The conversions are overloaded, so the type of the
 * argument picks the horizontal or the vertical version.
 */
#pragma once

#include <QtCore/qnamespace.h>
#include <ostream>
#include <string>

// How a widget sits horizontally in its cell or region.
enum HorizontalAlignment { HALIGN_CENTER, HALIGN_LEFT, HALIGN_RIGHT, HALIGN_STRETCH };

// How a widget sits vertically in its cell or region.
enum VerticalAlignment { VALIGN_MIDDLE, VALIGN_TOP, VALIGN_BOTTOM, VALIGN_STRETCH };

// A position in double precision.
class GPoint {
public:
    GPoint();
    GPoint(double x, double y);

    std::string toString() const;

    double x;
    double y;
};

// A size in double precision.
class GDimension {
public:
    GDimension();
    GDimension(double width, double height);

    std::string toString() const;

    double width;
    double height;
};

// A rectangle given by its top-left corner and its size; sizes may be negative.
class GRectangle {
public:
    // With the defaults this is also the default constructor, an empty rectangle at the origin. It
    // is not explicit, so a single number converts too: 5 becomes a rectangle at x 5 without size.
    GRectangle(double x = 0, double y = 0, double width = 0, double height = 0);
    GRectangle(double x, double y, const GDimension& size);
    GRectangle(const GPoint& p, double width, double height);
    GRectangle(const GPoint& p, const GDimension& size);

    // Left and top edges are inside, right and bottom edges outside.
    bool contains(double px, double py) const;
    bool contains(const GPoint& p) const;
    // Whether r lies wholly inside, judged by two opposite corners; intersects is the test for a
    // partial overlap.
    bool contains(const GRectangle& r) const;
    // Moves each side out by amount, so width and height grow by twice as much.
    GRectangle enlargedBy(double amount) const;
    // Edges that merely touch count as intersecting.
    bool intersects(const GRectangle& r) const;
    // A negative width or height counts as empty, like zero.
    bool isEmpty() const;
    std::string toString() const;

    double x;
    double y;
    double width;
    double height;
};

std::ostream& operator<<(std::ostream& out, const GPoint& p);
std::ostream& operator<<(std::ostream& out, const GDimension& d);
std::ostream& operator<<(std::ostream& out, const GRectangle& r);

// Fields are compared within a tolerance, not bit for bit.
bool operator==(const GPoint& a, const GPoint& b);
bool operator!=(const GPoint& a, const GPoint& b);
// Orders by x, then by y when the x values are equal within the tolerance of ==.
bool operator<(const GPoint& a, const GPoint& b);
bool operator<=(const GPoint& a, const GPoint& b);
bool operator>(const GPoint& a, const GPoint& b);
bool operator>=(const GPoint& a, const GPoint& b);

bool operator==(const GDimension& a, const GDimension& b);
bool operator!=(const GDimension& a, const GDimension& b);
bool operator<(const GDimension& a, const GDimension& b);
bool operator<=(const GDimension& a, const GDimension& b);
bool operator>(const GDimension& a, const GDimension& b);
bool operator>=(const GDimension& a, const GDimension& b);

bool operator==(const GRectangle& a, const GRectangle& b);
bool operator!=(const GRectangle& a, const GRectangle& b);
bool operator<(const GRectangle& a, const GRectangle& b);
bool operator<=(const GRectangle& a, const GRectangle& b);
bool operator>(const GRectangle& a, const GRectangle& b);
bool operator>=(const GRectangle& a, const GRectangle& b);

GPoint operator*(const GPoint& p, double k);
GDimension operator*(const GDimension& d, double k);

int hashCode(const GPoint& p);
int hashCode(const GDimension& d);
int hashCode(const GRectangle& r);

std::string toString(HorizontalAlignment alignment);
std::string toString(VerticalAlignment alignment);
// An unknown text gives the center and is not reported.
HorizontalAlignment toHorizontalAlignment(const std::string& alignmentStr);
VerticalAlignment toVerticalAlignment(const std::string& alignmentStr);
Qt::Alignment toQtAlignment(HorizontalAlignment alignment);
Qt::Alignment toQtAlignment(VerticalAlignment alignment);
