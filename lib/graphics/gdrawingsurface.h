/*
 * Splits a surface into a core that a subclass must supply, made of clearing, drawing an object or
 * with a painter, reading and writing pixels and repainting, and a wide set of convenience calls
 * built on it. Overloads such as drawRect(GRectangle) unpack their argument and call the numeric
 * form, and the shape calls end in draw(GObject*), so overriding the core is enough to make them
 * work. GForwardDrawingSurface fills in the core by delegation and leaves its own subclass one
 * thing to write, ensureForwardTarget.
 */
#pragma once

#include <initializer_list>
#include <string>

#include "collections/grid.h"
#include "graphics/gobject.h"
#include "graphics/gtypes.h"

class QFont;
class QPainter;

// Everything a program can draw on by call: a drawing state (background,
// color, fill color, font, line style and width, automatic repaint) and
// drawing operations that stamp a temporary shape with that state. While a
// forward target is set, the state lives in the target instead.
class GDrawingSurface {
public:
    virtual void clear() = 0;
    // Repaints if automatic repaint is on and does nothing otherwise. A program can therefore
    // switch it off, make many changes and call repaint once at the end.
    virtual void conditionalRepaint();
    virtual void conditionalRepaintRegion(int x, int y, int width, int height);
    virtual void conditionalRepaintRegion(const GRectangle& bounds);
    // Receives the address of a local shape from drawRect and its relatives, so an implementation
    // must be finished with the object when it returns and must not keep the pointer.
    virtual void draw(GObject* gobj) = 0;
    // The object must not be null, and it keeps the new location afterwards.
    virtual void draw(GObject* gobj, double x, double y);
    virtual void draw(GObject& gobj);
    virtual void draw(GObject& gobj, double x, double y);
    virtual void draw(QPainter* painter) = 0;
    virtual void drawArc(double x, double y, double width, double height, double start,
                         double sweep);
    virtual void drawImage(const std::string& filename, double x, double y);
    virtual void drawLine(const GPoint& p0, const GPoint& p1);
    virtual void drawLine(double x0, double y0, double x1, double y1);
    virtual void drawOval(const GRectangle& bounds);
    virtual void drawOval(double x, double y, double width, double height);
    // Theta is in degrees and turns counterclockwise from the positive x direction; the returned
    // point is the far end of the line.
    virtual GPoint drawPolarLine(const GPoint& p0, double r, double theta);
    virtual GPoint drawPolarLine(double x0, double y0, double r, double theta);
    virtual void drawPixel(double x, double y);
    virtual void drawPixel(double x, double y, int color);
    virtual void drawPixel(double x, double y, const std::string& color);
    virtual void drawPolygon(std::initializer_list<double> coords);
    virtual void drawPolygon(std::initializer_list<GPoint> points);
    virtual void drawRect(const GRectangle& bounds);
    virtual void drawRect(double x, double y, double width, double height);
    virtual void drawString(const std::string& text, double x, double y);
    virtual void fillArc(double x, double y, double width, double height, double start,
                         double sweep);
    virtual void fillOval(const GRectangle& bounds);
    virtual void fillOval(double x, double y, double width, double height);
    virtual void fillPolygon(std::initializer_list<double> coords);
    virtual void fillPolygon(std::initializer_list<GPoint> points);
    virtual void fillRect(const GRectangle& bounds);
    virtual void fillRect(double x, double y, double width, double height);
    virtual int getARGB(double x, double y) const;
    virtual std::string getBackground() const;
    virtual int getBackgroundInt() const;
    virtual std::string getColor() const;
    virtual int getColorInt() const;
    virtual std::string getFillColor() const;
    virtual int getFillColorInt() const;
    virtual std::string getFont() const;
    virtual std::string getForeground() const;
    virtual int getForegroundInt() const;
    virtual GObject::LineStyle getLineStyle() const;
    virtual double getLineWidth() const;
    // In the base class getRGB, getPixelString and getRGBString read through this method, so an
    // override changes what they report.
    virtual int getPixel(double x, double y) const = 0;
    virtual int getPixelARGB(double x, double y) const = 0;
    virtual Grid<int> getPixels() const = 0;
    virtual Grid<int> getPixelsARGB() const = 0;
    virtual std::string getPixelString(double x, double y) const;
    virtual int getRGB(double x, double y) const;
    virtual std::string getRGBString(double x, double y) const;
    virtual bool isAutoRepaint() const;
    virtual bool isRepaintImmediately() const;
    virtual void repaint() = 0;
    // The rectangle overload and both forms of conditionalRepaintRegion end here in the base
    // class.
    virtual void repaintRegion(int x, int y, int width, int height) = 0;
    virtual void repaintRegion(const GRectangle& bounds);
    virtual void setAutoRepaint(bool autoRepaint);
    virtual void setBackground(int color);
    virtual void setBackground(const std::string& color);
    // Replaces the fill color as well, so a different fill color has to be set after this call,
    // not before it.
    virtual void setColor(int color);
    virtual void setColor(const std::string& color);
    virtual void setFillColor(int color);
    virtual void setFillColor(const std::string& color);
    virtual void setFont(const QFont& font);
    virtual void setFont(const std::string& font);
    virtual void setForeground(int color);
    virtual void setForeground(const std::string& color);
    virtual void setLineWidth(double lineWidth);
    virtual void setLineStyle(GObject::LineStyle lineStyle);
    // In the base class the overloads with components or a color name, and the setRGB calls, end
    // here after packing the color.
    virtual void setPixel(double x, double y, int rgb) = 0;
    virtual void setPixel(double x, double y, int r, int g, int b);
    virtual void setPixel(double x, double y, const std::string& color);
    virtual void setPixelARGB(double x, double y, int argb) = 0;
    virtual void setPixelARGB(double x, double y, int a, int r, int g, int b);
    virtual void setPixels(const Grid<int>& pixels) = 0;
    virtual void setPixelsARGB(const Grid<int>& pixelsARGB) = 0;
    virtual void setRepaintImmediately(bool repaintImmediately);
    virtual void setRGB(double x, double y, int rgb);
    virtual void setRGB(double x, double y, int r, int g, int b);
    virtual void setRGB(double x, double y, const std::string& color);
    // Virtual, so that deleting a surface through a base pointer runs the subclass's destructor.
    virtual ~GDrawingSurface();

protected:
    GDrawingSurface();

    // Gives a shape the current color, font and line settings before it is drawn; the fill color
    // is added when filled is true.
    virtual void initializeGObject(GObject& gobj, bool filled);
    virtual void initializeGObject(GObject* gobj, bool filled);
    // Stores the pointer without taking ownership. The target must stay alive for as long as it is
    // set, since the state getters and setters go through it.
    virtual void setDrawingForwardTarget(GDrawingSurface* forwardTarget);

    // Width and height are the size of the surface, not the largest valid coordinates; one is
    // subtracted from each inside.
    void checkBounds(const std::string& memberName, double x, double y, double width,
                     double height) const;
    void checkColor(const std::string& memberName, int rgb) const;
    void checkSize(const std::string& memberName, double width, double height) const;

    // Null means that the fields below hold the state. While it is set, the base getters and
    // setters of the state bypass those fields.
    GDrawingSurface* _forwardTarget;
    std::string _backgroundColor;
    // Empty until a color is set, and then kept in step with _colorInt; the fill color pair
    // follows the same rule.
    std::string _color;
    std::string _fillColor;
    std::string _font;
    int _backgroundColorInt;
    int _colorInt;
    int _fillColorInt;
    // Holds a GObject::LineStyle value as an int; getLineStyle casts it back.
    int _lineStyle;
    double _lineWidth;
    // Starts out true, so changes are shown without an explicit repaint until a program turns it
    // off.
    bool _autoRepaint;
};

// A surface that hands its drawing, pixel and repaint calls on to a target
// surface it makes on demand (a window's canvas).
class GForwardDrawingSurface : public virtual GDrawingSurface {
public:
    using GDrawingSurface::repaintRegion;
    using GDrawingSurface::setPixel;

    ~GForwardDrawingSurface() override;

    void clear() override;
    void draw(GObject* gobj) override;
    void draw(GObject* gobj, double x, double y) override;
    void draw(GObject& gobj) override;
    void draw(GObject& gobj, double x, double y) override;
    void draw(QPainter* painter) override;
    int getPixel(double x, double y) const override;
    int getPixelARGB(double x, double y) const override;
    Grid<int> getPixels() const override;
    Grid<int> getPixelsARGB() const override;
    // Creates the target if there is none yet, unlike repaint and clear, which leave things as
    // they are.
    bool isAutoRepaint() const override;
    void repaint() override;
    // Declaring this would hide the rectangle overload of the base class; the using declaration
    // above keeps it callable.
    void repaintRegion(int x, int y, int width, int height) override;
    void setAutoRepaint(bool autoRepaint) override;
    void setBackground(int color) override;
    void setBackground(const std::string& color) override;
    void setColor(int color) override;
    void setColor(const std::string& color) override;
    void setFillColor(int color) override;
    void setFillColor(const std::string& color) override;
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;
    void setLineWidth(double lineWidth) override;
    // The using declaration for setPixel is needed for the overload with a color name, which is
    // not overridden here and would otherwise be hidden.
    void setPixel(double x, double y, int rgb) override;
    void setPixel(double x, double y, int r, int g, int b) override;
    void setPixelARGB(double x, double y, int argb) override;
    void setPixelARGB(double x, double y, int a, int r, int g, int b) override;
    void setPixels(const Grid<int>& pixels) override;
    void setPixelsARGB(const Grid<int>& pixelsARGB) override;
    void setRepaintImmediately(bool repaintImmediately) override;

protected:
    // GDrawingSurface is a virtual base, so its constructor is run by the most derived class, and
    // a class that joins several surface types holds one shared state.
    GForwardDrawingSurface();

    // Makes the target and sets it with setDrawingForwardTarget.
    virtual void ensureForwardTarget() = 0;
    // Lets the const pixel getters create the target on demand. It calls ensureForwardTarget just
    // when no target is set.
    virtual void ensureForwardTargetConstHack() const;
};
