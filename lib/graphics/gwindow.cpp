/*
 * Implements a program's top-level window: a Qt main window whose central widget is a container
 * with border regions and a drawing canvas in its center. _init makes the Qt window, then the
 * pane, then the canvas, as each needs the one before. Interactors go to the pane and graphical
 * objects to the canvas; adding or removing an interactor ends in fitAroundCanvas, which repacks
 * or grows the window. Changes to the Qt window are carried to the GUI thread. Events come back
 * the other way: _Internal_QMainWindow receives them from Qt and fires them on its GWindow until
 * detach cuts the link.
 */
#include "graphics/gwindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWindowStateChangeEvent>
#include <memory>

#include "graphics/gcanvas.h"
#include "graphics/gcontainer.h"
#include "graphics/gdiffimage.h"
#include "graphics/glabel.h"
#include "graphics/gtext.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "io/filelib.h"
#include "private/hooks.h"
#include "util/require.h"

const int GWindow::DEFAULT_WIDTH = 500;
const int GWindow::DEFAULT_HEIGHT = 300;
const std::string GWindow::DEFAULT_ICON_FILENAME = "VUMicon-large.png";

// The Qt window of the GWindow made last, or null once that one is destroyed; it does not go back
// to an earlier window. Atomic because _init writes it on the GUI thread while getLastWindow reads
// it on the caller's.
std::atomic<QWidget*> GWindow::_lastWindow(nullptr);

namespace {

// The exit status that makes the library report a window close and exit with 0.
const int WINDOW_CLOSE_EXIT_STATUS = 106;

// Lays out a widget tree now, so that a window that was never shown already
// has its content, and so its canvas, at the final size.
void activateLayouts(QWidget* widget) {
    if (widget->layout()) {
        // activate does nothing for a layout that believes itself up to date, so it is marked
        // stale first.
        widget->layout()->invalidate();
        widget->layout()->activate();
    }
    // Children come after their parent, whose layout has just given them their sizes. Child
    // windows are left out, since the parent's layout does not place them.
    for (QObject* child : widget->children()) {
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) {
            activateLayouts(static_cast<QWidget*>(child));
        }
    }
}

// Interactors sit below the windows and find their default parent through this hook.
struct LastWindowHookInstaller {
    // Registers when the program's static objects are set up. The hook gets the function, not a
    // window, so a later call through it finds the window that is the last one by then.
    LastWindowHookInstaller() { tolvanelib::setLastWindowHook(GWindow::getLastWindow); }
} lastWindowHookInstaller;

} // namespace

// ---- construction ----

GWindow::GWindow(bool visible)
    : _iqmainwindow(nullptr), _contentPane(nullptr), _canvas(nullptr), _resizable(true),
      _closeOperation(CLOSE_DISPOSE), _toolbar(nullptr), _packed(false) {
    _init(DEFAULT_WIDTH, DEFAULT_HEIGHT, visible);
}

GWindow::GWindow(double width, double height, bool visible)
    : _iqmainwindow(nullptr), _contentPane(nullptr), _canvas(nullptr), _resizable(true),
      _closeOperation(CLOSE_DISPOSE), _toolbar(nullptr), _packed(false) {
    _init(width, height, visible);
}

GWindow::GWindow(double x, double y, double width, double height, bool visible)
    : _iqmainwindow(nullptr), _contentPane(nullptr), _canvas(nullptr), _resizable(true),
      _closeOperation(CLOSE_DISPOSE), _toolbar(nullptr), _packed(false) {
    _init(width, height, visible);
    // The Qt window exists only once _init has run, so the move comes last, after a visible window
    // has already been shown.
    setLocation(x, y);
}

void GWindow::_init(double width, double height, bool visible) {
    require::nonNegative2D(width, height, "GWindow::constructor", "width", "height");
    // The size is cut to whole pixels for the test, so 0.5 counts as zero too: a request for 0.5
    // by 200 gives 500 by 200.
    if (static_cast<int>(width) == 0) {
        width = DEFAULT_WIDTH;
    }
    if (static_cast<int>(height) == 0) {
        height = DEFAULT_HEIGHT;
    }
    GThread::runOnQtGuiThread([this] {
        // Qt has to be initialized before the first widget is made.
        QtGui::instance()->initializeQt();
        _iqmainwindow = new _Internal_QMainWindow(this);
        _lastWindow = _iqmainwindow;
        _contentPane = new GContainer(GContainer::LAYOUT_BORDER);
        _iqmainwindow->setCentralWidget(_contentPane->getWidget());
    });
    ensureForwardTarget();
    // The constructor's size is the size of the canvas, not of the window: packing adds the room
    // that the bars and border regions need.
    setCanvasSize(width, height);
    setWindowIcon(DEFAULT_ICON_FILENAME);
    // Shown last, so that the window appears with its size and icon already set.
    setVisible(visible);
}

// The Qt window stays on screen with everything on it; from now on its
// events, menu actions and canvas listeners reach nothing.
GWindow::~GWindow() {
    _Internal_QMainWindow* window = _iqmainwindow;
    if (!window) {
        return;
    }
    // Clears the last window only if it is still this one, so a window made later keeps its place.
    // Test and write are one atomic step. The exchange overwrites its expected value when it
    // fails, which is why it gets a variable of its own.
    QWidget* expected = window;
    _lastWindow.compare_exchange_strong(expected, nullptr);
    GCanvas* canvas = _canvas;
    // Runs on the thread where Qt delivers events and waits for the end, so events handled after
    // this no longer find the GWindow that is going away.
    GThread::runOnQtGuiThread([window, canvas] {
        window->detach();
        if (canvas) {
            canvas->clearEventListeners();
            canvas->setEventsEnabled(false);
        }
    });
    _iqmainwindow = nullptr;
}

void GWindow::ensureForwardTarget() {
    // The canvas is made once; later calls return here, so methods that need it can call this
    // freely.
    if (_canvas) {
        return;
    }
    GThread::runOnQtGuiThread([this] {
        _canvas = new GCanvas(_iqmainwindow);
        _canvas->setBackground(0xFFFFFF);
        // From here on the drawing calls inherited from the forwarding surface go to this canvas.
        setDrawingForwardTarget(_canvas);
        // _canvas has to be set by now, because addToRegion ends in fitAroundCanvas, which looks
        // for _canvas in the center.
        addToRegion(_canvas, REGION_CENTER);
    });
}

bool GWindow::eventsEnabled() const {
    QWidget* widget = getWidget();
    // A hidden window counts as having its events off, whatever the base class's own switch says.
    // The null test covers the time before _init has made the Qt window.
    return GObservable::eventsEnabled() && widget && widget->isVisible();
}

std::string GWindow::getType() const {
    return "GWindow";
}

QWidget* GWindow::getWidget() const {
    return _iqmainwindow;
}

QWidget* GWindow::getLastWindow() {
    return _lastWindow;
}

// ---- frame ----

// On X11, Qt writes the legacy title property through Xlib's own buffer, which
// goes out only with Qt's next request: an idle window would keep its old
// title for window managers and tools that read that property. Asking for the
// pointer's position is such a request, and a round trip.
void GWindow::setTitle(const std::string& title) {
    GThread::runOnQtGuiThread([this, title] {
        _iqmainwindow->setWindowTitle(QString::fromStdString(title));
        // This is Qt's platform name for X11; on other platforms the extra request is not made.
        if (QGuiApplication::platformName() == "xcb") {
            QCursor::pos();
        }
    });
}

void GWindow::setWindowTitle(const std::string& title) {
    setTitle(title);
}

std::string GWindow::getTitle() const {
    return _iqmainwindow->windowTitle().toStdString();
}

// Qt places windows at whole pixels, so fractions are cut off toward zero: 10.9 becomes 10.
void GWindow::setLocation(double x, double y) {
    GThread::runOnQtGuiThread(
        [this, x, y] { _iqmainwindow->move(static_cast<int>(x), static_cast<int>(y)); });
}

void GWindow::setLocation(const GPoint& p) {
    setLocation(p.x, p.y);
}

void GWindow::setX(double x) {
    // The other coordinate is read back from Qt, so it is the window's present one, also after the
    // user has moved the window.
    setLocation(x, getY());
}

void GWindow::setY(double y) {
    setLocation(getX(), y);
}

double GWindow::getX() const {
    return _iqmainwindow->x();
}

double GWindow::getY() const {
    return _iqmainwindow->y();
}

GPoint GWindow::getLocation() const {
    return GPoint(getX(), getY());
}

void GWindow::setSize(double width, double height) {
    require::nonNegative2D(width, height, "GWindow::setSize", "width", "height");
    GThread::runOnQtGuiThread([this, width, height] {
        QSize size(static_cast<int>(width), static_cast<int>(height));
        // A size set by the caller ends the following of the content. pack, which also comes
        // through here, sets the flag again afterwards.
        _packed = false;
        // Remembered before the resize, because Qt may deliver the resize event during the call,
        // and noteResize must then recognize the size.
        rememberRequestedSize(size);
        if (_resizable) {
            _iqmainwindow->resize(size);
        } else {
            // A window that is not resizable has equal minimum and maximum sizes, which a plain
            // resize cannot leave, so both are moved to the new size.
            _iqmainwindow->setFixedSize(size);
        }
        activateLayouts(_iqmainwindow);
        // Qt keeps a window at least as large as its minimum.
        rememberRequestedSize(_iqmainwindow->size());
    });
}

void GWindow::setSize(const GDimension& size) {
    setSize(size.width, size.height);
}

void GWindow::setWidth(double width) {
    setSize(width, getHeight());
}

void GWindow::setHeight(double height) {
    setSize(getWidth(), height);
}

double GWindow::getWidth() const {
    return _iqmainwindow->width();
}

double GWindow::getHeight() const {
    return _iqmainwindow->height();
}

GDimension GWindow::getSize() const {
    return GDimension(getWidth(), getHeight());
}

// The size of the content alone; pack adds what the menu bar and tool bar take.
GDimension GWindow::getPreferredSize() const {
    return _contentPane->getPreferredSize();
}

// Besides the content's preferred size, the window makes room for the menu
// bar and tool bar and for a canvas of the minimum size the program asked.
void GWindow::pack() {
    GThread::runOnQtGuiThread([this] {
        // The preferred size is read from the layouts, so they must be up to date first.
        activateLayouts(_iqmainwindow);
        GDimension preferred = getPreferredSize();
        // The larger value wins in each direction: a preferred 500 by 300 and a needed 480 by 325
        // give 500 by 325.
        QSize size = QSize(static_cast<int>(preferred.width), static_cast<int>(preferred.height))
                         .expandedTo(getSizeAroundCanvas());
        setSize(size.width(), size.height());
        // Must follow setSize, which clears the flag.
        _packed = true;
    });
}

void GWindow::center() {
    GDimension screen = getScreenSize();
    GDimension size = getSize();
    // On a 1920 by 1080 screen a 500 by 300 window goes to (710, 390). A window larger than the
    // screen gets a negative position, so it sticks out equally on both sides.
    setLocation(screen.width / 2 - size.width / 2, screen.height / 2 - size.height / 2);
}

void GWindow::setResizable(bool resizable) {
    GThread::runOnQtGuiThread([this, resizable] {
        // Acts only on a real change, so repeated calls leave the size limits alone.
        if (resizable && !_resizable) {
            _iqmainwindow->resize(static_cast<int>(getWidth()), static_cast<int>(getHeight()));
            // setFixedSize had made the minimum and the maximum equal. Both have to be loosened,
            // or the user still could not resize the window; the maximum becomes the size of the
            // screen.
            _iqmainwindow->setMinimumSize(_iqmainwindow->minimumSizeHint());
            GDimension screen = getScreenSize();
            _iqmainwindow->setMaximumSize(static_cast<int>(screen.width),
                                          static_cast<int>(screen.height));
            _iqmainwindow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        } else if (!resizable && _resizable) {
            // Freezes the window at the size it has now, which need not be the one last asked for.
            _iqmainwindow->setFixedSize(_iqmainwindow->size());
            _iqmainwindow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        // Changed last, since both branches above compare with the old value.
        _resizable = resizable;
    });
}

bool GWindow::isResizable() const {
    return _resizable;
}

void GWindow::setVisible(bool visible) {
    GThread::runOnQtGuiThread([this, visible] { _iqmainwindow->setVisible(visible); });
}

void GWindow::show() {
    setVisible(true);
}

void GWindow::hide() {
    setVisible(false);
}

bool GWindow::isVisible() const {
    return _iqmainwindow->isVisible();
}

// Open means visible. A minimized window still counts, as Qt reports it visible, while a hidden or
// closed one does not.
bool GWindow::isOpen() const {
    return isVisible();
}

void GWindow::maximize() {
    GThread::runOnQtGuiThread([this] { _iqmainwindow->setWindowState(Qt::WindowMaximized); });
}

void GWindow::minimize() {
    GThread::runOnQtGuiThread([this] { _iqmainwindow->setWindowState(Qt::WindowMinimized); });
}

void GWindow::restore() {
    // setWindowState replaces the whole set of states, so this drops the maximized and minimized
    // flags together.
    GThread::runOnQtGuiThread([this] { _iqmainwindow->setWindowState(Qt::WindowActive); });
}

bool GWindow::isMaximized() const {
    // Full screen counts as maximized here, although changeEvent fires "maximize" for the
    // maximized flag alone.
    return _iqmainwindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

bool GWindow::isMinimized() const {
    return _iqmainwindow->windowState() & Qt::WindowMinimized;
}

void GWindow::toFront() {
    GThread::runOnQtGuiThread([this] {
        _iqmainwindow->raise();
        _iqmainwindow->setFocus();
    });
}

void GWindow::toBack() {
    GThread::runOnQtGuiThread([this] { _iqmainwindow->lower(); });
}

void GWindow::requestFocus() {
    GThread::runOnQtGuiThread([this] {
        // The focus takes effect once the window is the active one, which the next call asks the
        // window system for.
        _iqmainwindow->setFocus();
        _iqmainwindow->activateWindow();
    });
}

void GWindow::setWindowIcon(const std::string& iconFile) {
    // A missing file leaves the icon as it was and raises no error, so a program also runs without
    // the default icon that _init asks for.
    if (!fileExists(iconFile)) {
        return;
    }
    GThread::runOnQtGuiThread([this, iconFile] {
        _iqmainwindow->setWindowIcon(QIcon(QString::fromStdString(iconFile)));
    });
}

void GWindow::close() {
    // Takes the same path as the user's close button: Qt calls closeEvent, so the listeners and
    // the close operation apply.
    GThread::runOnQtGuiThread([this] { _iqmainwindow->close(); });
}

// The comparison window copies both pictures, so the loaded canvas is not kept.
void GWindow::compareToImage(const std::string& filename, bool /*ignoreWindowSize*/) {
    // The window's own picture is the canvas, so there has to be one to compare, even if it is
    // blank.
    ensureForwardTarget();
    std::unique_ptr<GCanvas> expected(new GCanvas(filename));
    GDiffImage::showDialog("expected output", expected.get(), "your output", _canvas);
}

bool GWindow::inBounds(double x, double y) const {
    // Right and bottom edges are outside: in a window 500 wide, x 499.9 is in bounds and 500 is
    // not.
    return x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
}

bool GWindow::inCanvasBounds(double x, double y) const {
    return x >= 0 && x < getCanvasWidth() && y >= 0 && y < getCanvasHeight();
}

void GWindow::pause(double ms) {
    require::nonNegative(ms, "GWindow::pause", "milliseconds");
    // It is the calling thread that sleeps, whichever that is, not a thread that belongs to the
    // window.
    GThread::getCurrentThread()->sleep(ms);
}

void GWindow::sleep(double ms) {
    require::nonNegative(ms, "GWindow::sleep", "delay (ms)");
    GThread::getCurrentThread()->sleep(ms);
}

void GWindow::rememberPosition() {}

void GWindow::processKeyPressEventInternal(QKeyEvent* /*event*/) {}

// ---- contents ----

void GWindow::add(GInteractor* interactor) {
    require::nonNull(interactor, "GWindow::add");
    addToRegion(interactor, REGION_CENTER);
}

void GWindow::add(GInteractor* interactor, double x, double y) {
    require::nonNull(interactor, "GWindow::add");
    // The location comes first, because addToRegion then asks whether a label has the graphical
    // text that stands in for a positioned one.
    interactor->setLocation(x, y);
    addToRegion(interactor, REGION_CENTER);
}

void GWindow::add(GInteractor& interactor) {
    addToRegion(&interactor, REGION_CENTER);
}

void GWindow::add(GInteractor& interactor, double x, double y) {
    interactor.setLocation(x, y);
    addToRegion(&interactor, REGION_CENTER);
}

void GWindow::add(GObject* obj) {
    require::nonNull(obj, "GWindow::add");
    // Graphical objects are drawn on the canvas and take no part in the window's layout, so the
    // window is not refitted as it is for an interactor.
    ensureForwardTarget();
    _canvas->add(obj);
}

void GWindow::add(GObject* obj, double x, double y) {
    require::nonNull(obj, "GWindow::add");
    ensureForwardTarget();
    _canvas->add(obj, x, y);
}

void GWindow::add(GObject& obj) {
    ensureForwardTarget();
    _canvas->add(obj);
}

void GWindow::add(GObject& obj, double x, double y) {
    ensureForwardTarget();
    _canvas->add(obj, x, y);
}

void GWindow::remove(GObject* obj) {
    require::nonNull(obj, "GWindow::remove");
    // Without a canvas no object can have been added, so there is nothing to remove and no reason
    // to make one.
    if (_canvas) {
        _canvas->remove(obj);
    }
}

void GWindow::remove(GObject& obj) {
    if (_canvas) {
        _canvas->remove(obj);
    }
}

void GWindow::remove(GInteractor* interactor) {
    require::nonNull(interactor, "GWindow::remove");
    _contentPane->remove(interactor);
    // The region may have become smaller or empty, so a packed window is packed again.
    fitAroundCanvas();
}

void GWindow::remove(GInteractor& interactor) {
    remove(&interactor);
}

namespace {

// The graphical text that stands in for a positioned label in the center.
GText* centerText(GInteractor* interactor, GWindow::Region region) {
    // Null tells the caller to treat the interactor as an ordinary widget. That covers the border
    // regions, other types of interactor, and a label without a graphical text.
    if (region != GWindow::REGION_CENTER || interactor->getType() != "GLabel") {
        return nullptr;
    }
    auto* label = dynamic_cast<GLabel*>(interactor);
    return label && label->hasGText() ? label->getGText() : nullptr;
}

} // namespace

void GWindow::addToRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GWindow::addToRegion");
    // The text becomes an object on the canvas. No region changes, so this path returns without
    // fitting the window.
    if (GText* text = centerText(interactor, region)) {
        add(text);
        return;
    }
    // The region crosses over by its number, so GWindow::Region and GContainer::Region must give
    // the same numbers to the same regions. The casts in the other region methods rest on this
    // too.
    _contentPane->addToRegion(interactor, static_cast<GContainer::Region>(region));
    fitAroundCanvas();
}

void GWindow::addToRegion(GInteractor* interactor, const std::string& region) {
    addToRegion(interactor, stringToRegion(region));
}

void GWindow::addToRegion(GInteractor& interactor, Region region) {
    addToRegion(&interactor, region);
}

void GWindow::addToRegion(GInteractor& interactor, const std::string& region) {
    addToRegion(&interactor, stringToRegion(region));
}

void GWindow::removeFromRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GWindow::removeFromRegion");
    // Mirrors addToRegion: a label that went in as a graphical text has to come off the canvas, as
    // the pane never received it.
    if (GText* text = centerText(interactor, region)) {
        remove(text);
        return;
    }
    _contentPane->removeFromRegion(interactor, static_cast<GContainer::Region>(region));
    fitAroundCanvas();
}

void GWindow::removeFromRegion(GInteractor* interactor, const std::string& region) {
    removeFromRegion(interactor, stringToRegion(region));
}

void GWindow::removeFromRegion(GInteractor& interactor, Region region) {
    removeFromRegion(&interactor, region);
}

void GWindow::removeFromRegion(GInteractor& interactor, const std::string& region) {
    removeFromRegion(&interactor, stringToRegion(region));
}

void GWindow::clearRegion(Region region) {
    _contentPane->clearRegion(static_cast<GContainer::Region>(region));
    // After the center is cleared the canvas is no longer in it, and fitAroundCanvas leaves the
    // size as it is.
    fitAroundCanvas();
}

void GWindow::clearRegion(const std::string& region) {
    clearRegion(stringToRegion(region));
}

double GWindow::getRegionHeight(Region region) const {
    return _contentPane->getRegionHeight(static_cast<GContainer::Region>(region));
}

double GWindow::getRegionHeight(const std::string& region) const {
    return _contentPane->getRegionHeight(region);
}

GDimension GWindow::getRegionSize(Region region) const {
    return _contentPane->getRegionSize(static_cast<GContainer::Region>(region));
}

GDimension GWindow::getRegionSize(const std::string& region) const {
    return _contentPane->getRegionSize(region);
}

double GWindow::getRegionWidth(Region region) const {
    return _contentPane->getRegionWidth(static_cast<GContainer::Region>(region));
}

double GWindow::getRegionWidth(const std::string& region) const {
    return _contentPane->getRegionWidth(region);
}

void GWindow::setRegionAlignment(Region region, HorizontalAlignment halign) {
    // The pane keeps the alignment. Unlike adding or removing an interactor, changing it does not
    // refit the window.
    _contentPane->setRegionAlignment(static_cast<GContainer::Region>(region), halign);
}

void GWindow::setRegionAlignment(Region region, VerticalAlignment valign) {
    _contentPane->setRegionAlignment(static_cast<GContainer::Region>(region), valign);
}

void GWindow::setRegionAlignment(Region region, HorizontalAlignment halign,
                                 VerticalAlignment valign) {
    _contentPane->setRegionAlignment(static_cast<GContainer::Region>(region), halign, valign);
}

void GWindow::setRegionAlignment(const std::string& region, const std::string& align) {
    _contentPane->setRegionAlignment(region, align);
}

void GWindow::setRegionAlignment(const std::string& region, const std::string& halign,
                                 const std::string& valign) {
    _contentPane->setRegionAlignment(region, halign, valign);
}

void GWindow::setRegionHorizontalAlignment(Region region, HorizontalAlignment halign) {
    _contentPane->setRegionHorizontalAlignment(static_cast<GContainer::Region>(region), halign);
}

void GWindow::setRegionHorizontalAlignment(const std::string& region, const std::string& halign) {
    _contentPane->setRegionHorizontalAlignment(region, halign);
}

void GWindow::setRegionVerticalAlignment(const std::string& region, const std::string& valign) {
    _contentPane->setRegionVerticalAlignment(region, valign);
}

void GWindow::setRegionVerticalAlignment(Region region, VerticalAlignment valign) {
    _contentPane->setRegionVerticalAlignment(static_cast<GContainer::Region>(region), valign);
}

// As border regions fill and empty, a packed window is packed again; a window
// that the program or the user sized keeps its size, growing only where the
// canvas would become smaller than the minimum the program asked for.
void GWindow::fitAroundCanvas() {
    GThread::runOnQtGuiThread([this] {
        // With something else in the center, or nothing, there is no canvas size to protect.
        if (!_contentPane->regionContains(_canvas, GContainer::REGION_CENTER)) {
            return;
        }
        if (_packed) {
            pack();
            return;
        }
        // The sizes measured below are right only with the layouts up to date.
        activateLayouts(_iqmainwindow);
        QSize size = _iqmainwindow->size();
        // Grows in each direction on its own and never shrinks: a 500 by 300 window that needs 450
        // by 330 becomes 500 by 330.
        QSize needed = size.expandedTo(getSizeAroundCanvas());
        if (needed != size) {
            setSize(needed.width(), needed.height());
        }
    });
}

// The smallest window size, with the layouts active, at which the canvas in
// the center gets its minimum size and every border region its size hint;
// nothing is needed while the center holds something else.
QSize GWindow::getSizeAroundCanvas() const {
    if (!_contentPane->regionContains(_canvas, GContainer::REGION_CENTER)) {
        return QSize(0, 0);
    }
    // An unset QSize holds negative numbers; they are raised to zero so that they take nothing
    // from the sum.
    QSize minimum = _canvas->getInternalWidget()->getMinimumSize().expandedTo(QSize(0, 0));
    // The cast is unchecked, so it relies on the content pane's widget being an
    // _Internal_QContainer.
    auto* pane = static_cast<_Internal_QContainer*>(_contentPane->getWidget());
    // What the window has beyond its central widget is taken by the menu bar and tool bar: a 500
    // by 325 window around a 500 by 300 pane gives 0 by 25.
    QSize bars = _iqmainwindow->size() - pane->size();
    return pane->getSizeAroundCenter(minimum) + bars;
}

// Remembers the last few sizes asked of Qt, whose echoes from the window
// system may still arrive after a newer request.
void GWindow::rememberRequestedSize(const QSize& size) {
    const size_t kept = 8;
    _requestedSizes.push_back(size);
    // A ninth size pushes out the oldest. A size asked for twice takes two places.
    if (_requestedSizes.size() > kept) {
        _requestedSizes.erase(_requestedSizes.begin());
    }
}

// A size the library never asked for, other than Qt enforcing the window's
// minimum, comes from the user or the window system: the window stops
// following its content. A size Qt sets itself (not spontaneously, as when a
// window is first shown) is remembered like a request, since the window
// system echoes it later, perhaps after newer sizes.
void GWindow::noteResize(const QResizeEvent* event) {
    const QSize& size = event->size();
    bool requested =
        std::find(_requestedSizes.begin(), _requestedSizes.end(), size) != _requestedSizes.end();
    // Qt marks events that come from the window system as spontaneous; the others are its own and
    // leave _packed alone.
    if (!event->spontaneous()) {
        if (!requested) {
            rememberRequestedSize(size);
        }
        return;
    }
    // Recognizes a window that Qt merely enlarged to its minimum: from 300 by 200 with a minimum
    // of 320 by 180, a new size of 320 by 200 is no choice of the user.
    bool grownToMinimum = size == event->oldSize().expandedTo(_iqmainwindow->minimumSize());
    if (!requested && !grownToMinimum) {
        _packed = false;
    }
}

GWindow::Region GWindow::stringToRegion(const std::string& regionStr) {
    // The container reads the name, so both classes accept the same region names; the cast back
    // needs matching numbers.
    return static_cast<Region>(GContainer::stringToRegion(regionStr));
}

// ---- canvas ----

void GWindow::clear() {
    clearCanvas();
}

void GWindow::clearCanvas() {
    if (_canvas) {
        _canvas->clear();
    }
}

void GWindow::clearCanvasObjects() {
    if (_canvas) {
        _canvas->clearObjects();
    }
}

void GWindow::clearCanvasPixels() {
    if (_canvas) {
        _canvas->clearPixels();
    }
}

GCanvas* GWindow::getCanvas() const {
    return _canvas;
}

double GWindow::getCanvasWidth() const {
    // A window without a canvas reports a canvas size of zero instead of failing.
    return _canvas ? _canvas->getWidth() : 0;
}

double GWindow::getCanvasHeight() const {
    return _canvas ? _canvas->getHeight() : 0;
}

GDimension GWindow::getCanvasSize() const {
    return GDimension(getCanvasWidth(), getCanvasHeight());
}

void GWindow::setCanvasSize(double width, double height) {
    require::nonNegative2D(width, height, "GWindow::setCanvasSize", "width", "height");
    ensureForwardTarget();
    // The minimum is what fitAroundCanvas later defends when border regions fill; the preferred
    // size is what pack asks for. Both must be set before the window is packed.
    _canvas->setMinimumSize(width, height);
    _canvas->setPreferredSize(width, height);
    pack();
}

void GWindow::setCanvasSize(const GDimension& size) {
    setCanvasSize(size.width, size.height);
}

void GWindow::setCanvasWidth(double width) {
    // The present height is passed along, so it too becomes the canvas's new minimum and preferred
    // height.
    setCanvasSize(width, getCanvasHeight());
}

void GWindow::setCanvasHeight(double height) {
    setCanvasSize(getCanvasWidth(), height);
}

GObject* GWindow::getGObject(int index) const {
    // Null when there is no canvas; otherwise the index goes to the canvas as it is.
    return _canvas ? _canvas->getElement(index) : nullptr;
}

GObject* GWindow::getGObjectAt(double x, double y) const {
    return _canvas ? _canvas->getElementAt(x, y) : nullptr;
}

int GWindow::getGObjectCount() const {
    return _canvas ? _canvas->getElementCount() : 0;
}

void GWindow::loadCanvasPixels(const std::string& filename) {
    ensureForwardTarget();
    _canvas->load(filename);
}

void GWindow::saveCanvasPixels(const std::string& filename) {
    ensureForwardTarget();
    _canvas->save(filename);
}

void GWindow::setBackground(int color) {
    _contentPane->setBackground(color);
    // The pane and the canvas both take the color. The qualified name picks the inherited version,
    // which forwards to the canvas; a plain call would come back to this method without end.
    GThread::runOnQtGuiThread([this, color] { GForwardDrawingSurface::setBackground(color); });
}

void GWindow::setBackground(const std::string& color) {
    _contentPane->setBackground(color);
    GThread::runOnQtGuiThread([this, color] { GForwardDrawingSurface::setBackground(color); });
}

bool GWindow::isRepaintImmediately() const {
    return _canvas && _canvas->isRepaintImmediately();
}

// ---- listeners and close operations ----

void GWindow::setWindowListener(std::function<void(GEvent)> func) {
    // One function is registered under each of these names, so it has to tell the events apart by
    // the GEvent it receives.
    setEventListeners({"close", "closing", "maximize", "minimize", "open", "resize", "restore"},
                      func);
}

void GWindow::setWindowListener(std::function<void()> func) {
    setEventListeners({"close", "closing", "maximize", "minimize", "open", "resize", "restore"},
                      func);
}

void GWindow::removeWindowListener() {
    // Must name the same events as setWindowListener, or the listener would stay registered for
    // those left out.
    removeEventListeners({"close", "closing", "maximize", "minimize", "open", "resize", "restore"});
}

void GWindow::setTimerListener(double ms, std::function<void(GEvent)> func) {
    require::nonNegative(ms, "GWindow::setTimerListener", "delay (ms)");
    // The listener is in place before the timer starts, so the first tick finds it.
    setEventListener("timer", func);
    GThread::runOnQtGuiThread([this, ms] { _iqmainwindow->timerStart(ms); });
}

void GWindow::setTimerListener(double ms, std::function<void()> func) {
    require::nonNegative(ms, "GWindow::setTimerListener", "delay (ms)");
    setEventListener("timer", func);
    GThread::runOnQtGuiThread([this, ms] { _iqmainwindow->timerStart(ms); });
}

void GWindow::removeTimerListener() {
    removeEventListener("timer");
}

void GWindow::setClickListener(std::function<void(GEvent)> func) {
    // Clicks are listened for on the canvas, not on the window, so the canvas is made first if it
    // is missing. The mouse and key listeners work the same way.
    ensureForwardTarget();
    _canvas->setClickListener(func);
}

void GWindow::setClickListener(std::function<void()> func) {
    ensureForwardTarget();
    _canvas->setClickListener(func);
}

void GWindow::setMouseListener(std::function<void(GEvent)> func) {
    ensureForwardTarget();
    _canvas->setMouseListener(func);
}

void GWindow::setMouseListener(std::function<void()> func) {
    ensureForwardTarget();
    _canvas->setMouseListener(func);
}

void GWindow::setKeyListener(std::function<void(GEvent)> func) {
    ensureForwardTarget();
    _canvas->setKeyListener(func);
    // Keys reach the canvas without a click on it first.
    _canvas->requestFocus();
}

void GWindow::setKeyListener(std::function<void()> func) {
    ensureForwardTarget();
    _canvas->setKeyListener(func);
    // Keys reach the canvas without a click on it first.
    _canvas->requestFocus();
}

void GWindow::removeClickListener() {
    if (_canvas) {
        _canvas->removeClickListener();
    }
}

void GWindow::removeMouseListener() {
    if (_canvas) {
        _canvas->removeMouseListener();
    }
}

void GWindow::removeKeyListener() {
    if (_canvas) {
        _canvas->removeKeyListener();
    }
}

// Every window keeps Qt's quit-on-close: closing the last visible one ends the
// event loop and so the program, unless its close operation keeps it open.
void GWindow::setCloseOperation(CloseOperation op) {
    // Takes effect at the next close, when closeEvent reads it.
    _closeOperation = op;
}

GWindow::CloseOperation GWindow::getCloseOperation() const {
    return _closeOperation;
}

void GWindow::setExitOnClose(bool exitOnClose) {
    // Turning exit off changes only a window that was set to exit, which then hides instead. A
    // window set to CLOSE_DO_NOTHING, for one, keeps that operation.
    if (exitOnClose) {
        setCloseOperation(CLOSE_EXIT);
    } else if (getCloseOperation() == CLOSE_EXIT) {
        setCloseOperation(CLOSE_HIDE);
    } else {
        setCloseOperation(getCloseOperation());
    }
}

// ---- _Internal_QMainWindow ----

_Internal_QMainWindow::_Internal_QMainWindow(GWindow* gwindow, QWidget* parent)
    : QMainWindow(parent), _gwindow(gwindow) {
    require::nonNull(gwindow, "_Internal_QMainWindow::constructor");
    // Qt allows widgets to be made on the GUI thread only.
    GThread::ensureThatThisIsTheQtGuiThread("GWindow internal initialization");
    setObjectName("_Internal_QMainWindow");
}

// Afterwards each event handler below finds a null _gwindow and leaves the event to Qt's own
// handling. The Qt window itself is not deleted.
void _Internal_QMainWindow::detach() {
    _gwindow = nullptr;
}

// Fires "closing", then decides by the close operation, and fires "close" only if the window does
// close. CLOSE_HIDE and CLOSE_DISPOSE take the same path here.
void _Internal_QMainWindow::closeEvent(QCloseEvent* event) {
    require::nonNull(event, "_Internal_QMainWindow::closeEvent", "event");
    if (!_gwindow) {
        QMainWindow::closeEvent(event);
        return;
    }
    _gwindow->fireGEvent(event, WINDOW_CLOSING, "closing");
    // A "closing" listener may have destroyed the GWindow, whose destructor detaches this window,
    // so the pointer is tested again before it is used.
    if (!_gwindow) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Read after the listeners have run, so a "closing" listener can still change it. The copy
    // also lets the exit below work when a "close" listener destroys the GWindow.
    GWindow::CloseOperation op = _gwindow->getCloseOperation();
    if (op == GWindow::CLOSE_DO_NOTHING) {
        // An ignored close event tells Qt to keep the window open, and "close" is not fired.
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
    if (_gwindow) {
        _gwindow->fireGEvent(event, WINDOW_CLOSED, "close");
    }
    // Comes last, so that the "close" listeners have run before the program begins to exit.
    if (op == GWindow::CLOSE_EXIT) {
        QtGui::instance()->exitGraphics(WINDOW_CLOSE_EXIT_STATUS);
    }
}

void _Internal_QMainWindow::changeEvent(QEvent* event) {
    require::nonNull(event, "_Internal_QMainWindow::changeEvent", "event");
    QMainWindow::changeEvent(event);
    // Qt sends many other changes through this handler, such as a new title or font; the cast
    // below is valid only for a change of window state.
    if (!_gwindow || event->type() != QEvent::WindowStateChange) {
        return;
    }
    auto* stateEvent = static_cast<QWindowStateChangeEvent*>(event);
    Qt::WindowStates before = stateEvent->oldState();
    Qt::WindowStates now = windowState();
    bool wasMaximized = before & Qt::WindowMaximized;
    bool wasMinimized = before & Qt::WindowMinimized;
    bool isMaximized = now & Qt::WindowMaximized;
    bool isMinimized = now & Qt::WindowMinimized;
    // At most one event is fired for a change, and maximizing is tested first. A restore needs
    // both flags gone: a window that goes from maximized and minimized back to just maximized
    // fires nothing.
    if (!wasMaximized && isMaximized) {
        _gwindow->fireGEvent(stateEvent, WINDOW_MAXIMIZED, "maximize");
    } else if (!wasMinimized && isMinimized) {
        _gwindow->fireGEvent(stateEvent, WINDOW_MINIMIZED, "minimize");
    } else if ((wasMaximized || wasMinimized) && !isMaximized && !isMinimized) {
        _gwindow->fireGEvent(stateEvent, WINDOW_RESTORED, "restore");
    }
}

void _Internal_QMainWindow::keyPressEvent(QKeyEvent* event) {
    require::nonNull(event, "_Internal_QMainWindow::keyPressEvent", "event");
    QMainWindow::keyPressEvent(event);
    if (_gwindow) {
        _gwindow->processKeyPressEventInternal(event);
    }
}

void _Internal_QMainWindow::resizeEvent(QResizeEvent* event) {
    require::nonNull(event, "_Internal_QMainWindow::resizeEvent", "event");
    QMainWindow::resizeEvent(event);
    if (_gwindow) {
        // Noted before the listeners run. If one of them calls pack or setSize, its choice stands
        // and is not undone by the judgment of this older event.
        _gwindow->noteResize(event);
        _gwindow->fireGEvent(event, WINDOW_RESIZED, "resize");
    }
}

void _Internal_QMainWindow::timerEvent(QTimerEvent* event) {
    require::nonNull(event, "_Internal_QMainWindow::timerEvent", "event");
    QMainWindow::timerEvent(event);
    // Only timers started by timerStart are reported; a timer that Qt runs on this window for
    // itself fires no event.
    if (_gwindow && _timerIDs.contains(event->timerId())) {
        _gwindow->fireGEvent(event, TIMER_TICKED, "timer");
    }
}

bool _Internal_QMainWindow::timerExists(int id) {
    // A negative id asks whether there is a timer at all.
    return id < 0 ? !_timerIDs.isEmpty() : _timerIDs.contains(id);
}

int _Internal_QMainWindow::timerStart(double ms) {
    require::nonNegative(ms, "_Internal_QMainWindow::timerStart", "delay (ms)");
    // Fractions are cut off, so 16.7 ms becomes 16. A coarse timer may be off by about five
    // percent, and a delay of 0 ticks whenever Qt has no window system events left to process.
    int id = startTimer(static_cast<int>(ms), Qt::CoarseTimer);
    // timerEvent and timerStop go by this collection, so an id missing from it would neither fire
    // nor be stopped.
    _timerIDs.add(id);
    return id;
}

// A negative id stops a single timer, the first one kept, not all of them; with none running it
// does nothing.
void _Internal_QMainWindow::timerStop(int id) {
    if (id < 0) {
        if (_timerIDs.isEmpty()) {
            return;
        }
        id = _timerIDs.first();
    }
    // An id that timerStart did not give out, or that was already stopped, is ignored, so other
    // timers of this window are left alone.
    if (_timerIDs.contains(id)) {
        killTimer(id);
        _timerIDs.remove(id);
    }
}
