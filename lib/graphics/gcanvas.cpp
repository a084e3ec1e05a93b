/*
 * Shows a compound of graphical objects over an optional background image, and lets other threads
 * change them while the GUI thread paints. Most calls go on to the compound or to the
 * drawing-surface base, and work on the widget is carried to the GUI thread. The compound and the
 * image are shared under one canvas lock, taken here for reading by element lookups and paint
 * events and for writing when the image is dropped or refilled. The widget paints through an
 * off-screen buffer and turns Qt's input and resize events into calls on its owner, for as long as
 * it has one.
 */
#include "graphics/gcanvas.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "graphics/gcolor.h"
#include "graphics/gthread.h"
#include "system/error.h"
#include "util/require.h"

namespace {

// A size kept in one atomic value: width in the high half, height in the low.
const unsigned long long NO_KEPT_SIZE = ~0ull;

// Each half goes through unsigned first, so a negative height cannot spread its sign bits over the
// width. 640 x 480 becomes 640 << 32 | 480; of all sizes, just -1 x -1 would equal NO_KEPT_SIZE.
unsigned long long packSize(const QSize& size) {
    return static_cast<unsigned long long>(static_cast<unsigned>(size.width())) << 32 |
           static_cast<unsigned>(size.height());
}

QSize unpackSize(unsigned long long packed) {
    return QSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu));
}

} // namespace

using tolvanelib::CanvasReadLock;
using tolvanelib::CanvasWriteLock;
using tolvanelib::readOnQtGuiThread;
using tolvanelib::setPaintHints;

const int GCanvas::WIDTH_HEIGHT_MAX = 65535;

GCanvas::GCanvas(QWidget* parent)
    : _iqcanvas(nullptr), _backgroundImage(nullptr), _backgroundImageShared(false),
      _shownSize(NO_KEPT_SIZE) {
    // -1 x -1 stands for no size given: init sets a size and fills the image only if both are
    // above zero.
    init(-1, -1, 0xFFFFFF, parent);
}

GCanvas::GCanvas(double width, double height, int rgbBackground, QWidget* parent)
    : _iqcanvas(nullptr), _backgroundImage(nullptr), _backgroundImageShared(false),
      _shownSize(NO_KEPT_SIZE) {
    init(width, height, rgbBackground, parent);
}

GCanvas::GCanvas(double width, double height, const std::string& rgbBackground, QWidget* parent)
    : _iqcanvas(nullptr), _backgroundImage(nullptr), _backgroundImageShared(false),
      _shownSize(NO_KEPT_SIZE) {
    // Stored before init runs, because init keeps a color text that has alpha as the caller wrote
    // it and rewrites any other from the number.
    _backgroundColor = rgbBackground;
    const int background = GColor::hasAlpha(rgbBackground)
                               ? GColor::convertColorToARGB(rgbBackground)
                               : GColor::convertColorToRGB(rgbBackground);
    init(width, height, background, parent);
}

GCanvas::GCanvas(const std::string& filename, QWidget* parent)
    : _iqcanvas(nullptr), _backgroundImage(nullptr), _filename(filename),
      _backgroundImageShared(false), _shownSize(NO_KEPT_SIZE) {
    init(-1, -1, 0xFFFFFF, parent);
    // The destructor does not run for an object whose constructor throws, so the widget has to be
    // let go here, or it would go on pointing at a canvas that is gone.
    try {
        load(filename);
    } catch (...) {
        detachWidget();
        throw;
    }
}

GCanvas::GCanvas(std::istream& input, QWidget* parent)
    : _iqcanvas(nullptr), _backgroundImage(nullptr), _filename("std::istream data"),
      _backgroundImageShared(false), _shownSize(NO_KEPT_SIZE) {
    init(-1, -1, 0xFFFFFF, parent);
    if (!loadFromStream(input)) {
        // Done before the error is raised, since nothing after that call can be counted on to run.
        detachWidget();
        error("GCanvas::constructor: could not load image from input stream");
    }
}

GCanvas::~GCanvas() {
    // Paint events run on the GUI thread too, so detaching there takes its turn with them. The
    // widget loses its owner before the image goes, and the image goes under the write lock.
    GThread::runOnQtGuiThread([this] {
        _iqcanvas->detach();
        CanvasWriteLock lock;
        installImageLocked(nullptr);
    });
    _iqcanvas = nullptr;
}

void GCanvas::init(double width, double height, int background, QWidget* parent) {
    // The checks come before the widget is made, so a constructor they stop has no widget to let
    // go of.
    checkSize("GCanvas::constructor", width, height);
    checkColor("GCanvas::constructor", background);
    GThread::runOnQtGuiThread([this, parent] {
        _iqcanvas = new _Internal_QCanvas(this, getInternalParent(parent));
        _gcompound.setWidget(_iqcanvas);
    });
    if (!GColor::hasAlpha(_backgroundColor)) {
        // The top byte is the alpha; the cast to unsigned keeps the shift from dragging in sign
        // bits. 0x80FF0000 gives 128 and is written with its alpha, while 0x00FF0000 (0) and
        // 0xFFFF0000 (255) are written as plain RGB.
        const int alpha = static_cast<int>(static_cast<unsigned>(background) >> 24);
        _backgroundColor = alpha >= 1 && alpha <= 254 ? GColor::convertARGBToColor(background)
                                                      : GColor::convertRGBToColor(background);
    }
    // Both forms of the background must be in place before setSize, because a resize reads them.
    _backgroundColorInt = background;
    if (width > 0 && height > 0) {
        setSize(width, height);
        if (background != 0) {
            fill(background);
        }
    }
    setVisible(false);
}

// A canvas that failed to build lets go of its widget, which serves nothing now.
void GCanvas::detachWidget() {
    GThread::runOnQtGuiThread([this] {
        _iqcanvas->detach();
        // deleteLater leaves the deletion to the event loop, so the widget outlives the call that
        // is using it now.
        _iqcanvas->deleteLater();
        CanvasWriteLock lock;
        installImageLocked(nullptr);
    });
    _iqcanvas = nullptr;
}

// The compound changes on the calling thread under the canvas lock, which it takes itself.
void GCanvas::add(GObject* gobj) {
    _gcompound.add(gobj);
}

void GCanvas::add(GObject* gobj, double x, double y) {
    _gcompound.add(gobj, x, y);
}

void GCanvas::add(GObject& gobj) {
    add(&gobj);
}

void GCanvas::add(GObject& gobj, double x, double y) {
    add(&gobj, x, y);
}

// No lock spans the two steps, so a paint may fall between them and show the old pixels without
// the objects.
void GCanvas::clear() {
    clearObjects();
    clearPixels();
}

void GCanvas::clearObjects() {
    _gcompound.clear();
}

void GCanvas::conditionalRepaint() {
    _gcompound.conditionalRepaint();
}

void GCanvas::conditionalRepaintRegion(int x, int y, int width, int height) {
    _gcompound.conditionalRepaintRegion(x, y, width, height);
}

bool GCanvas::contains(double x, double y) const {
    CanvasReadLock lock;
    return _gcompound.contains(x, y);
}

// Takes no lock itself. The image goes first so that the objects lie on top of it.
void GCanvas::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    if (_backgroundImage) {
        painter->drawImage(0, 0, *_backgroundImage);
    }
    _gcompound.draw(painter);
}

// The caller holds the canvas lock, as paintEvent does. Source and target are the same rectangle:
// an area at (10, 20) is copied from (10, 20) of the image.
void GCanvas::drawArea(QPainter* painter, const QRect& area) {
    if (_backgroundImage) {
        painter->drawImage(area.topLeft(), *_backgroundImage, area);
    }
    _gcompound.drawArea(painter, area);
}

std::string GCanvas::getBackground() const {
    return GDrawingSurface::getBackground();
}

int GCanvas::getBackgroundInt() const {
    return GDrawingSurface::getBackgroundInt();
}

GObject* GCanvas::getElement(int index) const {
    // The lock covers the lookup alone and is released on return; it does not keep the object
    // alive for the caller.
    CanvasReadLock lock;
    return _gcompound.getElement(index);
}

GObject* GCanvas::getElementAt(double x, double y) const {
    CanvasReadLock lock;
    return _gcompound.getElementAt(x, y);
}

int GCanvas::getElementCount() const {
    CanvasReadLock lock;
    return _gcompound.getElementCount();
}

std::string GCanvas::getFilename() const {
    return _filename;
}

std::string GCanvas::getFont() const {
    return GDrawingSurface::getFont();
}

_Internal_QWidget* GCanvas::getInternalWidget() const {
    return _iqcanvas;
}

std::string GCanvas::getType() const {
    return "GCanvas";
}

QWidget* GCanvas::getWidget() const {
    return _iqcanvas;
}

bool GCanvas::isAutoRepaint() const {
    return _gcompound.isAutoRepaint();
}

void GCanvas::remove(GObject* gobj) {
    _gcompound.remove(gobj);
}

void GCanvas::remove(GObject& gobj) {
    remove(&gobj);
}

void GCanvas::removeAll() {
    _gcompound.removeAll();
}

// Returns once painted; the paint takes the canvas lock itself.
void GCanvas::repaint() {
    _gcompound.repaint();
}

void GCanvas::repaintRegion(int x, int y, int width, int height) {
    _gcompound.repaintRegion(x, y, width, height);
}

// The size is checked on every call, whatever the last argument says.
void GCanvas::resize(double width, double height, bool /*validate*/) {
    checkSize("GCanvas::resize", width, height);
    setSize(width, height);
    conditionalRepaint();
}

void GCanvas::setAutoRepaint(bool autoRepaint) {
    _gcompound.setAutoRepaint(autoRepaint);
}

// The background is changed under the write lock: resizes on the GUI thread read it.
void GCanvas::setBackground(int color) {
    bool refilled = false;
    GThread::runOnQtGuiThread([this, color, &refilled] {
        GInteractor::setBackground(color);
        CanvasWriteLock lock;
        GDrawingSurface::setBackground(color);
        if (_backgroundImage) {
            fillImageLocked(_backgroundImage);
            refilled = true;
        }
    });
    // Asked for after the write lock is released, because the paint takes the same lock and would
    // otherwise wait for it. The flag can be set by reference since the GUI thread call returns
    // after its work is done.
    if (refilled) {
        conditionalRepaint();
    }
}

void GCanvas::setBackground(const std::string& color) {
    setBackground(GColor::convertColorToRGB(color));
}

void GCanvas::setColor(int color) {
    GDrawingSurface::setColor(color);
}

void GCanvas::setColor(const std::string& color) {
    setColor(GColor::convertColorToRGB(color));
}

void GCanvas::setFont(const QFont& font) {
    GDrawingSurface::setFont(font);
}

void GCanvas::setFont(const std::string& font) {
    GDrawingSurface::setFont(font);
}

void GCanvas::setForeground(int color) {
    setColor(color);
}

void GCanvas::setForeground(const std::string& color) {
    setForeground(GColor::convertColorToRGB(color));
}

void GCanvas::setKeyListener(std::function<void(GEvent)> func) {
    // Qt sends keys to the widget with the focus, and a plain QWidget takes none by default; this
    // policy lets it gain focus by a click or the Tab key.
    GThread::runOnQtGuiThread([this] { _iqcanvas->setFocusPolicy(Qt::StrongFocus); });
    GInteractor::setKeyListener(std::move(func));
}

void GCanvas::setKeyListener(std::function<void()> func) {
    GThread::runOnQtGuiThread([this] { _iqcanvas->setFocusPolicy(Qt::StrongFocus); });
    GInteractor::setKeyListener(std::move(func));
}

double GCanvas::getHeight() const {
    return widgetSize().height();
}

double GCanvas::getWidth() const {
    return widgetSize().width();
}

// Off the GUI thread, a shown widget's size comes from what its resize events
// said, with no wait for the GUI thread.
QSize GCanvas::widgetSize() const {
    // Read once into a local: the GUI thread may forget the size between the test and the use. One
    // atomic value also keeps the width of one resize from being paired with the height of
    // another.
    const unsigned long long kept = _shownSize;
    if (kept != NO_KEPT_SIZE) {
        return unpackSize(kept);
    }
    // No size is kept while the widget is hidden, so the widget itself is asked.
    return readOnQtGuiThread([this] { return _iqcanvas->size(); });
}

void GCanvas::keepShownSize(const QSize& size) {
    _shownSize = packSize(size);
}

void GCanvas::forgetShownSize() {
    _shownSize = NO_KEPT_SIZE;
}

_Internal_QCanvas::_Internal_QCanvas(GCanvas* gcanvas, QWidget* parent)
    : InteractorWidget(gcanvas, "_Internal_QCanvas", parent) {
    // Without tracking, Qt reports moves only while a button is held, and "mousemove" would miss
    // plain hovering.
    setMouseTracking(true);
}

void _Internal_QCanvas::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    fireIfAccepted(event, MOUSE_ENTERED, "mouseenter");
}

void _Internal_QCanvas::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
    fireIfAccepted(event, KEY_PRESSED, "keypress");
}

void _Internal_QCanvas::keyReleaseEvent(QKeyEvent* event) {
    QWidget::keyReleaseEvent(event);
    fireIfAccepted(event, KEY_RELEASED, "keyrelease");
    // Qt has no event for a typed key, so the release stands for it: "keytype" comes after
    // "keypress" and "keyrelease".
    fireIfAccepted(event, KEY_TYPED, "keytype");
}

void _Internal_QCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    fireIfAccepted(event, MOUSE_EXITED, "mouseexit");
}

// Qt's own handler takes a double click as a press, so "mousepress" comes first.
void _Internal_QCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    // Tested after Qt's handler, since a listener for the press it has just reported may have let
    // the canvas go. From here the signal goes out even if nobody accepts "doubleclick".
    if (!owner()) {
        return;
    }
    emit doubleClicked();
    if (accepts("doubleclick")) {
        fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
    }
}

void _Internal_QCanvas::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!accepts("mousemove") && !accepts("mousedrag")) {
        return;
    }
    owner()->fireGEvent(event, MOUSE_MOVED, "mousemove");
    // A move with a button held is passed on twice, as "mousemove" and then "mousedrag". The owner
    // is looked up again because the first event may have run code that ended the canvas.
    if (event->buttons() != Qt::NoButton && owner()) {
        owner()->fireGEvent(event, MOUSE_DRAGGED, "mousedrag");
    }
}

void _Internal_QCanvas::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    fireIfAccepted(event, MOUSE_PRESSED, "mousepress");
}

// "click" follows every release, a drag's too.
void _Internal_QCanvas::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    fireIfAccepted(event, MOUSE_RELEASED, "mouserelease");
    fireIfAccepted(event, MOUSE_CLICKED, "click");
}

void _Internal_QCanvas::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    GCanvas* canvas = owner();
    if (!canvas) {
        return;
    }
    const QRect area = event->rect() & rect();
    if (area.isEmpty()) {
        return;
    }
    // The buffer is kept between paints and replaced when the widget's size changes. A new one
    // starts with undefined pixels, which does no harm: the area is cleared before drawing and
    // nothing outside it is copied out.
    if (_paintBuffer.size() != size()) {
        _paintBuffer = QImage(size(), QImage::Format_ARGB32);
    }
    QPainter buffer(&_paintBuffer);
    // Source mode overwrites the old pixels with transparent ones; in the default mode a
    // transparent fill would change nothing and the last frame would show through. SourceOver
    // comes back afterwards so that objects blend.
    buffer.setCompositionMode(QPainter::CompositionMode_Source);
    buffer.fillRect(area, Qt::transparent);
    buffer.setCompositionMode(QPainter::CompositionMode_SourceOver);
    buffer.setClipRect(area);
    setPaintHints(&buffer);
    {
        // The lock is held just while the objects are drawn into the buffer, not during the copy
        // to the screen, so threads waiting to change the canvas get in sooner.
        CanvasReadLock lock;
        canvas->drawArea(&buffer, area);
    }
    buffer.end();
    QPainter painter(this);
    // Pixels still transparent let the widget's own background show.
    painter.drawImage(area, _paintBuffer, area);
    painter.end();
}

// Qt tells a shown widget of every resize at once; a hidden one hears of
// them only when it is shown again.
void _Internal_QCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    GCanvas* canvas = owner();
    if (!canvas) {
        return;
    }
    if (isVisible()) {
        canvas->keepShownSize(event->size());
    }
    // The owner is told of the new size even when it was not kept for a hidden widget.
    canvas->notifyOfResize(event->size().width(), event->size().height());
}

void _Internal_QCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (GCanvas* canvas = owner()) {
        // The widget may have been resized while hidden, so its present size is taken afresh.
        canvas->keepShownSize(size());
    }
}

void _Internal_QCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (GCanvas* canvas = owner()) {
        // A hidden widget hears of resizes late, so a kept size could go stale; the getters go
        // back to asking the widget.
        canvas->forgetShownSize();
    }
}

void _Internal_QCanvas::setCanvasSize(double width, double height) {
    // Sets a lower bound, not a fixed size: Qt enlarges a smaller widget to it, and a layout may
    // make it larger still. Fractions are cut off, so 300.7 becomes 300.
    QWidget::setMinimumSize(static_cast<int>(width), static_cast<int>(height));
}

void _Internal_QCanvas::wheelEvent(QWheelEvent* event) {
    QWidget::wheelEvent(event);
    // Positive means the wheel turned away from the user, so 120 is up and -120 is down. A purely
    // sideways scroll gives 0 and fires neither event.
    const int delta = event->angleDelta().y();
    if (delta < 0) {
        fireIfAccepted(event, MOUSE_WHEEL_DOWN, "mousewheeldown");
    } else if (delta > 0) {
        fireIfAccepted(event, MOUSE_WHEEL_UP, "mousewheelup");
    }
}
