/*
 * Declares shapes that draw themselves with a QPainter on top of GObject: arc, line, oval,
 * polygon, rectangle and rounded rectangle. A shape that does not fill its box declares its own
 * hit test, and where the box is not its extent, its own bounds. Declaring contains(double,
 * double) hides the inherited overloads, so each class that does so brings them back with a
 * using-declaration. Arc, line and polygon keep extra geometry that has to be read together with
 * the location.
 */
#pragma once

#include <initializer_list>
#include <string>

#include "collections/vector.h"
#include "graphics/gobject.h"

// An elliptical arc: the box is the frame of the whole ellipse; angles are in
// degrees from 3 o'clock, counter-clockwise on the screen.
class GArc : public GObject {
public:
    using GObject::contains;

    GArc(double width, double height, double start, double sweep);
    GArc(double x, double y, double width, double height, double start, double sweep);
    ~GArc() override;

    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    GRectangle getBounds() const override;
    std::string getType() const override;

    virtual GPoint getEndPoint() const;
    virtual GRectangle getFrameRectangle() const;
    virtual double getStartAngle() const;
    // In a 100 by 50 frame at (0, 0), start 0 and sweep 90 run from (100, 25) at 3 o'clock up to
    // (50, 0) at 12 o'clock.
    virtual GPoint getStartPoint() const;
    virtual double getSweepAngle() const;
    virtual void setFrameRectangle(const GRectangle& rect);
    virtual void setFrameRectangle(double x, double y, double width, double height);
    virtual void setStartAngle(double start);
    virtual void setSweepAngle(double sweep);

protected:
    std::string toStringExtra() const override;
    // An arc with start 350 and sweep 20 passes 0 and ends at 10, so an angle such as 5 lies on it
    // although 5 is not between 350 and 370.
    virtual bool containsAngle(double theta) const;
    virtual GPoint getArcPoint(double theta) const;

private:
    double _start;
    double _sweep;
};

// A segment from (x, y) to (x + dx, y + dy); the box width and height are unused.
class GLine : public GObject {
public:
    using GObject::contains;

    GLine(double x0, double y0, double x1, double y1, LineStyle lineStyle = LINE_SOLID);
    GLine(const GPoint& p0, const GPoint& p1);
    ~GLine() override;

    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    GRectangle getBounds() const override;
    double getHeight() const override;
    std::string getType() const override;
    double getWidth() const override;

    // Derived from the location and the stored offset: location (10, 20) with offset (-6, 30)
    // gives (4, 50). The offset keeps its sign, so it is not a width or a height.
    virtual GPoint getEndPoint() const;
    virtual double getEndX() const;
    virtual double getEndY() const;
    virtual GPoint getStartPoint() const;
    virtual double getStartX() const;
    virtual double getStartY() const;
    virtual void setEndPoint(double x, double y);
    virtual void setEndPoint(const GPoint& pt);
    virtual void setPoints(double x0, double y0, double x1, double y1);
    virtual void setPoints(const GPoint& p0, const GPoint& p1);
    virtual void setStartPoint(double x, double y);
    virtual void setStartPoint(const GPoint& pt);

protected:
    std::string toStringExtra() const override;

private:
    double _dx;
    double _dy;
};

// An ellipse inscribed in the box.
class GOval : public GObject {
public:
    using GObject::contains;

    GOval(double x, double y, double width, double height);
    ~GOval() override;

    // The corners of the box lie outside the ellipse: in a 100 by 50 oval at (0, 0), the point (5,
    // 5) gives 0.81 + 0.64 = 1.45, above 1.
    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    std::string getType() const override;
};

// A polygon whose vertices are stored relative to its location (x, y).
class GPolygon : public GObject {
public:
    using GObject::contains;

    GPolygon();
    GPolygon(std::initializer_list<double> coords);
    GPolygon(std::initializer_list<GPoint> points);
    ~GPolygon() override;

    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    GRectangle getBounds() const override;
    double getHeight() const override;
    std::string getType() const override;
    double getWidth() const override;

    virtual void addEdge(double dx, double dy);
    virtual void addEdge(const GPoint& pt);
    virtual void addEdges(std::initializer_list<double> coords);
    virtual void addEdges(std::initializer_list<GPoint> points);
    virtual void addPolarEdge(double r, double theta);
    virtual void addVertex(double x, double y);
    virtual void addVertex(const GPoint& pt);
    virtual void addVertexes(std::initializer_list<double> coords);
    virtual void addVertexes(std::initializer_list<GPoint> points);
    virtual void clear();
    virtual GPoint getVertex(int i) const;
    virtual int getVertexCount() const;
    virtual Vector<GPoint> getVertices() const;
    virtual void setVertex(int i, GPoint point);

protected:
    std::string toStringExtra() const override;

private:
    // A vertex stored as (5, 5) in a polygon at (100, 50) appears at (105, 55), so moving the
    // polygon needs no change here.
    Vector<GPoint> _vertices;
    double _cx;
    double _cy;
};

// A rectangle; the base class's box test is its hit test.
class GRect : public GObject {
public:
    GRect(double x, double y, double width, double height);
    ~GRect() override;

    void draw(QPainter* painter) override;
    std::string getType() const override;
};

// A rectangle whose corners are quarter ellipses of radius corner / 2.
class GRoundRect : public GRect {
public:
    using GRect::contains;

    // A static const double cannot take its value inside the class, so it needs one definition in
    // a source file.
    static const double DEFAULT_CORNER;

    GRoundRect(double width, double height, double corner);
    GRoundRect(double x, double y, double width, double height, double corner);
    ~GRoundRect() override;

    // The inherited box test would accept the cut corners: with corner 20 on a box at (0, 0), the
    // point (1, 1) is about 12.7 from the curve's centre (10, 10), beyond the radius of 10.
    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    std::string getType() const override;

    virtual double getCorner() const;
    virtual void setCorner(double corner);

protected:
    std::string toStringExtra() const override;

private:
    double _corner;
};
