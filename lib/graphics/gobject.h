#pragma once

#include <atomic>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <string>
#include <vector>

#include <QBrush>
#include <QPen>
#include <QTransform>

#include "graphics/gtypes.h"
#include "system/crashreleasedmutex.h"

class GCompound;
class QFont;
class QPainter;
class QRect;

namespace tolvanelib {

// The lock over everything canvases paint: objects, the member lists of
// compounds and the canvases' pixels. Painting holds it shared; a change holds
// it alone and marks the canvas for its next paint only once it has let go. One lock serves every
// canvas, since an object may be listed in several compounds and move between canvases.
CrashReleasedSharedMutex& canvasLock();

class CanvasWriteLock : public std::unique_lock<CrashReleasedSharedMutex> {
public:
    CanvasWriteLock() : std::unique_lock<CrashReleasedSharedMutex>(canvasLock()) {}
};

class CanvasReadLock : public std::shared_lock<CrashReleasedSharedMutex> {
public:
    CanvasReadLock() : std::shared_lock<CrashReleasedSharedMutex>(canvasLock()) {}
};

} // namespace tolvanelib

// Base of every graphical object a canvas draws: location, size, colors,
// fill, font, line, opacity, visibility, a drawing transform and the link to
// the compound that holds it. Every change is made under the canvas lock and
// then marks the top-most compound's widget for the next frame; repaint()
// returns once it is painted.
class GObject {
public:
    enum LineStyle {
        LINE_NONE = 0,
        LINE_SOLID = 1,
        LINE_DASH = 2,
        LINE_DOT = 3,
        LINE_DASH_DOT = 4,
        LINE_DASH_DOT_DOT = 5
    };

    GObject(const GObject&) = delete;
    GObject& operator=(const GObject&) = delete;

    virtual ~GObject();
    virtual bool contains(double x, double y) const;
    virtual bool contains(const GPoint& pt) const;
    virtual void draw(QPainter* painter) = 0;
    virtual GPoint getBottomRightLocation() const;
    virtual double getBottomY() const;
    virtual GRectangle getBounds() const;
    virtual GPoint getCenterLocation() const;
    virtual double getCenterX() const;
    virtual double getCenterY() const;
    virtual std::string getColor() const;
    virtual std::string getFillColor() const;
    virtual double getHeight() const;
    virtual LineStyle getLineStyle() const;
    virtual double getLineWidth() const;
    virtual GPoint getLocation() const;
    virtual double getOpacity() const;
    virtual GCompound* getParent() const;
    virtual double getRightX() const;
    virtual GDimension getSize() const;
    virtual std::string getType() const = 0;
    virtual double getWidth() const;
    virtual double getX() const;
    virtual double getY() const;
    virtual bool isFilled() const;
    virtual bool isTransformed() const;
    virtual bool isVisible() const;
    virtual void move(double dx, double dy);
    virtual void repaint();
    virtual void resetTransform();
    virtual void rotate(double theta);
    virtual void scale(double sf);
    virtual void scale(double sx, double sy);
    virtual void setBounds(double x, double y, double width, double height);
    virtual void setBounds(const GRectangle& size);
    virtual void setBottomY(double y);
    virtual void setRightX(double x);
    virtual void setBottomRightLocation(double x, double y);
    virtual void setBottomRightLocation(const GPoint& pt);
    virtual void setCenterX(double x);
    virtual void setCenterY(double y);
    virtual void setCenterLocation(double x, double y);
    virtual void setCenterLocation(const GPoint& pt);
    virtual void setColor(int r, int g, int b);
    virtual void setColor(int rgb);
    virtual void setColor(const std::string& color);
    virtual void setFillColor(int r, int g, int b);
    virtual void setFillColor(int rgb);
    virtual void setFillColor(const std::string& color);
    virtual void setFilled(bool flag);
    virtual void setFont(const QFont& font);
    virtual void setFont(const std::string& font);
    virtual void setForeground(int r, int g, int b);
    virtual void setForeground(int rgb);
    virtual void setForeground(const std::string& color);
    virtual void setHeight(double height);
    virtual void setLineStyle(LineStyle lineStyle);
    virtual void setLineWidth(double lineWidth);
    virtual void setLocation(double x, double y);
    virtual void setLocation(const GPoint& pt);
    virtual void setOpacity(double opacity);
    virtual void setSize(double width, double height);
    virtual void setSize(const GDimension& size);
    virtual void setVisible(bool flag);
    virtual void setWidth(double width);
    virtual void setX(double x);
    virtual void setY(double y);
    virtual std::string toString() const;

    void sendToFront();
    void sendToBack();
    void sendForward();
    void sendBackward();

    static bool isAntiAliasing();
    static void setAntiAliasing(bool value);
    static Qt::PenStyle toQtPenStyle(LineStyle lineStyle);

protected:
    GObject(double x = 0, double y = 0, double width = 0, double height = 0);

    virtual void initializeBrushAndPen(QPainter* painter);
    virtual std::string toStringExtra() const;

    // Makes a change under the canvas lock, then marks it for the next frame.
    template <typename Change>
    void changeAndRepaint(Change change) {
        {
            tolvanelib::CanvasWriteLock lock;
            change();
        }
        noteChange();
    }

    // Marks the top-most compound (this one when it is the top) for the next frame.
    void noteChange();

    // Takes the object out of every compound that lists it. Each destructor
    // calls it first, so that no painting reaches a half-destroyed object.
    void leaveCompounds();

    double _x;
    double _y;
    double _width;
    double _height;
    double _lineWidth;
    double _opacity;
    LineStyle _lineStyle;
    std::string _color;
    int _colorInt;
    std::string _fillColor;
    int _fillColorInt;
    std::string _font;
    bool _fillFlag;
    bool _visible;
    bool _transformed;
    GCompound* _parent;
    QPen _pen;
    QBrush _brush;
    QTransform _transform;

    static std::atomic<bool> _sAntiAliasing;

private:
    friend class GCompound;

    void storeColor(const std::string& text, int value);
    void storeFillColor(const std::string& text, int value);

    // The compound at the top of the parent links above this object, or null.
    // Takes the canvas lock for reading, so never call it with the lock held.
    GCompound* topCompound() const;

    // Every compound that lists this object (usually one). Destruction takes
    // the object out of all of them, so none keeps a dangling address.
    std::vector<GCompound*> _listedIn;
};

std::ostream& operator<<(std::ostream& out, const GObject& obj);

namespace tolvanelib {

// A painter coordinate: truncated toward zero, clamped well inside int range
// so neither the conversion nor Qt's own x + width arithmetic can overflow.
int toPaintCoordinate(double value);

// A painter box: plain truncation for ordinary values; beyond them the
// corners are clamped, so the visible part of a huge box stays covered.
QRect toPaintRect(double x, double y, double width, double height);

// Antialiasing of shapes and text as GObject::isAntiAliasing says, for every painting of objects.
void setPaintHints(QPainter* painter);

} // namespace tolvanelib
