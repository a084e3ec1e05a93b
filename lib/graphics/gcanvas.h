#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <istream>
#include <string>

#include "collections/grid.h"
#include "graphics/gcompound.h"
#include "graphics/gdrawingsurface.h"
#include "graphics/ginteractor.h"

class GImage;
class _Internal_QCanvas;

// A widget that shows a background pixel image under live graphical objects.
// Changes of objects and pixels are made on the calling thread under the canvas
// lock (tolvanelib::canvasLock) and painted by the GUI thread at its next frame
// (graphics/grepaintscheduler.h); queries read on the calling thread under the
// lock, shared, as painting does.
class GCanvas : public virtual GInteractor, public virtual GDrawingSurface {
public:
    static const int WIDTH_HEIGHT_MAX;

    explicit GCanvas(QWidget* parent = nullptr);
    GCanvas(double width, double height, int rgbBackground, QWidget* parent = nullptr);
    GCanvas(double width, double height, const std::string& rgbBackground,
            QWidget* parent = nullptr);
    explicit GCanvas(const std::string& filename, QWidget* parent = nullptr);
    explicit GCanvas(std::istream& input, QWidget* parent = nullptr);
    ~GCanvas() override;

    // The canvas's colors are its drawing state, not its widget's palette.
    using GDrawingSurface::getColor;
    using GDrawingSurface::getColorInt;
    using GDrawingSurface::getForeground;
    using GDrawingSurface::getForegroundInt;

    using GDrawingSurface::conditionalRepaintRegion;
    using GDrawingSurface::draw;
    using GDrawingSurface::repaintRegion;
    using GDrawingSurface::setPixel;

    virtual void add(GObject* gobj);
    virtual void add(GObject* gobj, double x, double y);
    virtual void add(GObject& gobj);
    virtual void add(GObject& gobj, double x, double y);
    void clear() override;
    virtual void clearObjects();
    virtual void clearPixels();
    void conditionalRepaint() override;
    void conditionalRepaintRegion(int x, int y, int width, int height) override;
    virtual bool contains(double x, double y) const;
    virtual int countDiffPixels(const GCanvas& image) const;
    virtual int countDiffPixels(const GCanvas& image, int xmin, int ymin, int xmax, int ymax) const;
    virtual int countDiffPixels(const GCanvas* image) const;
    virtual int countDiffPixels(const GCanvas* image, int xmin, int ymin, int xmax, int ymax) const;
    virtual GCanvas* diff(const GCanvas& image, int diffPixelColor) const;
    virtual GCanvas* diff(const GCanvas* image, int diffPixelColor) const;
    void draw(GObject* gobj) override;
    void draw(QPainter* painter) override;
    virtual bool equals(const GCanvas& other) const;
    virtual void fill(int rgb);
    virtual void fill(const std::string& rgb);
    virtual void fillRegion(double x, double y, double width, double height, int rgb);
    virtual void fillRegion(double x, double y, double width, double height,
                            const std::string& rgb);
    virtual void flatten();
    virtual void fromGrid(const Grid<int>& grid);
    std::string getBackground() const override;
    int getBackgroundInt() const override;
    double getHeight() const override;
    double getWidth() const override;
    virtual GObject* getElement(int index) const;
    virtual GObject* getElementAt(double x, double y) const;
    virtual int getElementCount() const;
    virtual std::string getFilename() const;
    std::string getFont() const override;
    _Internal_QWidget* getInternalWidget() const override;
    int getPixel(double x, double y) const override;
    int getPixelARGB(double x, double y) const override;
    Grid<int> getPixels() const override;
    Grid<int> getPixelsARGB() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;
    bool isAutoRepaint() const override;
    virtual void load(const std::string& filename);
    virtual void remove(GObject* gobj);
    virtual void remove(GObject& gobj);
    virtual void removeAll();
    void repaint() override;
    void repaintRegion(int x, int y, int width, int height) override;
    virtual void save(const std::string& filename);
    void setAutoRepaint(bool autoRepaint) override;
    void setBackground(int color) override;
    void setBackground(const std::string& color) override;
    void setColor(int color) override;
    void setColor(const std::string& color) override;
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;
    void setForeground(int color) override;
    void setForeground(const std::string& color) override;
    void setKeyListener(std::function<void(GEvent)> func) override;
    void setKeyListener(std::function<void()> func) override;
    void setPixel(double x, double y, int rgb) override;
    void setPixel(double x, double y, int r, int g, int b) override;
    void setPixelARGB(double x, double y, int argb) override;
    void setPixelARGB(double x, double y, int a, int r, int g, int b) override;
    void setPixels(const Grid<int>& pixels) override;
    void setPixelsARGB(const Grid<int>& pixelsARGB) override;
    virtual GImage* toGImage() const;
    virtual Grid<int> toGrid() const;
    virtual void toGrid(Grid<int>& grid) const;
    virtual bool loadFromStream(std::istream& input);

    void resize(double width, double height, bool validate = true);

    static int createArgbPixel(int alpha, int red, int green, int blue);
    static int createRgbPixel(int red, int green, int blue);
    static int getAlpha(int argb);
    static int getBlue(int rgb);
    static int getGreen(int rgb);
    static int getRed(int rgb);
    static void getRedGreenBlue(int rgb, int& red, int& green, int& blue);

private:
    friend class _Internal_QCanvas;

    void init(double width, double height, int background, QWidget* parent);
    // Draws what lies in the area; the caller holds the canvas lock.
    void drawArea(QPainter* painter, const QRect& area);
    void detachWidget();

    void ensureBackgroundImage();
    void ensureBackgroundImageConstHack() const;
    void notifyOfResize(double width, double height);

    // The widget's size in whole pixels. Never asked for under the canvas lock
    // off the GUI thread, where it may wait for the GUI thread.
    QSize widgetSize() const;
    QSize preparedImageSize() const;
    void keepShownSize(const QSize& size);
    void forgetShownSize();
    void requirePixelPosition(double x, double y, const char* caller) const;
    void requireGridSize(const Grid<int>& grid) const;

    // These expect the caller to hold the lock; the write ones run on the GUI thread.
    bool imageFits(const QSize& size) const;
    void prepareImageLocked();
    void installImageLocked(QImage* image);
    void fillImageLocked(QImage* image) const;
    int pixelLocked(int x, int y) const;
    void storePixelLocked(int x, int y, int argb);

    bool installLoadedImage(const QImage& loaded);
    void writePixel(double x, double y, int argb);
    void writeGrid(const Grid<int>& grid, int (*convert)(int));
    int backgroundFill() const;

    _Internal_QCanvas* _iqcanvas;
    GCompound _gcompound;
    QImage* _backgroundImage;
    std::string _filename;
    // Set once toGImage has shown the image to a GImage: it is then never freed.
    mutable std::atomic<bool> _backgroundImageShared;
    // The widget's size while it is shown, packed; all ones while it is hidden.
    std::atomic<unsigned long long> _shownSize;
};

// The Qt side of a canvas: paints its image and objects and turns mouse,
// wheel and key input into the canvas's events.
class _Internal_QCanvas : public tolvanelib::InteractorWidget<QWidget, GCanvas> {
    Q_OBJECT

public:
    _Internal_QCanvas(GCanvas* gcanvas, QWidget* parent = nullptr);

    virtual void setCanvasSize(double width, double height);

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class GCanvas;

    // Objects are painted into this ARGB image, then copied onto the widget: Qt's raster
    // engine draws antialiased shapes several times faster there than on a window's surface.
    QImage _paintBuffer;

    template <typename QtEvent>
    void fireIfAccepted(QtEvent* event, EventType eventType, const std::string& eventName) {
        if (accepts(eventName)) {
            owner()->fireGEvent(event, eventType, eventName);
        }
    }
};
