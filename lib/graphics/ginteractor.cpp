/*
 * Implements the behaviour that interactors share on top of a Qt widget supplied by getWidget.
 * Getters fetch their values with readOnQtGuiThread and setters pass a function to
 * GThread::runOnQtGuiThread, because Qt widgets may be touched only on the GUI thread. Minimum and
 * preferred sizes are kept in the _Internal_QWidget mixin rather than in the widget. The
 * tolvanelib functions at the end carry Qt events the other way: they check the owner, build a
 * GEvent where needed and fire it on the owner.
 */
#include "graphics/ginteractor.h"

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/hooks.h"
#include "util/require.h"
#include "util/strlib.h"

using tolvanelib::readOnQtGuiThread;

namespace {

// The three-argument QColor is fully opaque; colours with alpha take another path, in
// setBackground and setForeground.
QColor opaqueColor(int rgb) {
    int r, g, b;
    GColor::splitRGB(rgb, r, g, b);
    return QColor(r, g, b);
}

// Drops the fraction toward zero: 10.9 gives 10 and -0.5 gives 0.
int toPixels(double value) {
    return static_cast<int>(value);
}

} // namespace

// A size of -1 by -1 means "not set"; the has... methods test for it.
_Internal_QWidget::_Internal_QWidget() : _minimumSize(-1, -1), _preferredSize(-1, -1) {}

// Only the mixin's own detach is left to run here.
_Internal_QWidget::~_Internal_QWidget() {
    detach();
}

void _Internal_QWidget::detach() {}

QSize _Internal_QWidget::getMinimumSize() const {
    return QSize(toPixels(_minimumSize.width), toPixels(_minimumSize.height));
}

bool _Internal_QWidget::hasMinimumSize() const {
    // Both sides must be non-negative, so 0 by 0 counts as a size that was set, while one negative
    // side makes the whole size unset.
    return _minimumSize.width >= 0 && _minimumSize.height >= 0;
}

QSize _Internal_QWidget::getPreferredSize() const {
    return QSize(toPixels(_preferredSize.width), toPixels(_preferredSize.height));
}

bool _Internal_QWidget::hasPreferredSize() const {
    return _preferredSize.width >= 0 && _preferredSize.height >= 0;
}

void _Internal_QWidget::setMinimumSize(double width, double height) {
    _minimumSize = GDimension(width, height);
}

void _Internal_QWidget::setMinimumSize(const QSize& size) {
    setMinimumSize(size.width(), size.height());
}

void _Internal_QWidget::setPreferredSize(double width, double height) {
    _preferredSize = GDimension(width, height);
}

void _Internal_QWidget::setPreferredSize(const QSize& size) {
    setPreferredSize(size.width(), size.height());
}

std::atomic<int> GInteractor::_interactorCount(0);

GInteractor::GInteractor()
    : _actionEventType("click"), _id(0), _container(nullptr), _lockedForWrite(false) {
    // Comes before the rest because a derived constructor will go on to create its Qt widget,
    // which needs a running Qt application.
    QtGui::instance()->initializeQt();
    // The counter is atomic, so interactors made on different threads get different IDs. The first
    // ID is 1, and the ID of a destroyed interactor isn't handed out again.
    _id = ++_interactorCount;
}

GInteractor::~GInteractor() = default;

bool GInteractor::eventsEnabled() const {
    // The order matters: isVisible uses the widget, so the null test has to come first. It also
    // costs a trip to the GUI thread, which is skipped when events are switched off.
    return GObservable::eventsEnabled() && getWidget() && isVisible();
}

void GInteractor::addActionListener() {}

std::string GInteractor::getAccelerator() const {
    return "";
}

std::string GInteractor::getActionCommand() const {
    return _actionCommand;
}

std::string GInteractor::getActionEventType() const {
    return _actionEventType;
}

std::string GInteractor::getBackground() const {
    return GColor::convertRGBToColor(getBackgroundInt());
}

int GInteractor::getBackgroundInt() const {
    // Reads the same palette role that applyBackground writes, so a colour set there is the one
    // found here.
    return readOnQtGuiThread([this] {
        QWidget* widget = getWidget();
        return GColor::convertQColorToRGB(widget->palette().color(widget->backgroundRole()));
    });
}

GRectangle GInteractor::getBounds() const {
    return GRectangle(getX(), getY(), getWidth(), getHeight());
}

std::string GInteractor::getColor() const {
    return GColor::convertRGBToColor(getColorInt());
}

int GInteractor::getColorInt() const {
    return getForegroundInt();
}

GContainer* GInteractor::getContainer() const {
    return _container;
}

std::string GInteractor::getDefaultInteractorName() const {
    // For example, "GChooser_7" for a GChooser with ID 7.
    return getType() + "_" + std::to_string(getID());
}

std::string GInteractor::getFont() const {
    // The string has room for family, bold, italic and point size; the widget font's other
    // attributes are lost.
    return readOnQtGuiThread([this] { return GFont::toFontString(getWidget()->font()); });
}

std::string GInteractor::getForeground() const {
    return GColor::convertRGBToColor(getForegroundInt());
}

int GInteractor::getForegroundInt() const {
    return readOnQtGuiThread([this] {
        QWidget* widget = getWidget();
        return GColor::convertQColorToRGB(widget->palette().color(widget->foregroundRole()));
    });
}

double GInteractor::getHeight() const {
    return readOnQtGuiThread([this] { return getWidget()->height(); });
}

int GInteractor::getID() const {
    return _id;
}

std::string GInteractor::getIcon() const {
    return _icon;
}

// The last window's Qt widget becomes the default parent once windows exist.
QWidget* GInteractor::getInternalParent(QWidget* parent) {
    if (parent) {
        return parent;
    }
    tolvanelib::LastWindowHook lastWindow = tolvanelib::getLastWindowHook();
    // With no hook installed the result is null, and a widget without a parent is a window of its
    // own in Qt.
    return lastWindow ? lastWindow() : nullptr;
}

GPoint GInteractor::getLocation() const {
    return GPoint(getX(), getY());
}

double GInteractor::getMinimumHeight() const {
    return getMinimumSize().height;
}

GDimension GInteractor::getMinimumSize() const {
    // There is no fallback as in getPreferredSize: until a minimum has been set, the mixin's -1 by
    // -1 comes back.
    const QSize size = readOnQtGuiThread([this] { return getInternalWidget()->getMinimumSize(); });
    return GDimension(size.width(), size.height());
}

double GInteractor::getMinimumWidth() const {
    return getMinimumSize().width;
}

char GInteractor::getMnemonic() const {
    return '?';
}

std::string GInteractor::getName() const {
    // An empty name counts as none, so setName("") brings the default name back.
    return _name.empty() ? getDefaultInteractorName() : _name;
}

double GInteractor::getPreferredHeight() const {
    return getPreferredSize().height;
}

GDimension GInteractor::getPreferredSize() const {
    // The test and the read share one visit to the GUI thread, so the stored size can't change
    // between them. Without a stored size the widget's own hint is used.
    const QSize size = readOnQtGuiThread([this] {
        _Internal_QWidget* internal = getInternalWidget();
        return internal->hasPreferredSize() ? internal->getPreferredSize()
                                            : getWidget()->sizeHint();
    });
    return GDimension(size.width(), size.height());
}

double GInteractor::getPreferredWidth() const {
    return getPreferredSize().width;
}

GDimension GInteractor::getSize() const {
    return GDimension(getWidth(), getHeight());
}

double GInteractor::getWidth() const {
    return readOnQtGuiThread([this] { return getWidget()->width(); });
}

double GInteractor::getX() const {
    return readOnQtGuiThread([this] { return getWidget()->x(); });
}

double GInteractor::getY() const {
    return readOnQtGuiThread([this] { return getWidget()->y(); });
}

bool GInteractor::inBounds(double x, double y) const {
    // The coordinates are relative to the widget's top left corner, and the right and bottom edges
    // are outside: a width of 100 accepts 0 and 99.5 but not 100.
    return x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
}

bool GInteractor::inBounds(int x, int y) const {
    return x >= 0 && x < toPixels(getWidth()) && y >= 0 && y < toPixels(getHeight());
}

bool GInteractor::isEnabled() const {
    return readOnQtGuiThread([this] { return getWidget()->isEnabled(); });
}

bool GInteractor::isVisible() const {
    // Qt reports a widget as visible only if its ancestors are too, so eventsEnabled is also false
    // while the surrounding window is hidden.
    return readOnQtGuiThread([this] { return getWidget()->isVisible(); });
}

void GInteractor::lockForRead() {
    lockForReadConst();
}

void GInteractor::lockForReadConst() const {
    _lock.lock_shared();
}

void GInteractor::lockForWrite() {
    lockForWriteConst();
}

void GInteractor::lockForWriteConst() const {
    _lock.lock();
    // Set once the exclusive lock is held, so that unlockConst knows which kind of lock to
    // release.
    _lockedForWrite = true;
}

std::string GInteractor::normalizeAccelerator(const std::string& accelerator) {
    std::string result = accelerator;
    for (const char* word : {"Alt", "Command", "Ctrl", "Meta", "Shift"}) {
        // Only a hyphen right after a modifier name changes: "Ctrl-Shift-S" becomes
        // "Ctrl+Shift+S", and "Ctrl--" becomes "Ctrl+-", which keeps the minus key.
        result = stringReplace(result, std::string(word) + "-", std::string(word) + "+");
    }
    return result;
}

void GInteractor::removeActionListener() {
    // While the action type is the initial "click", this removes the same event's listener as
    // removeClickListener does.
    removeEventListener(getActionEventType());
}

void GInteractor::removeClickListener() {
    removeEventListener("click");
}

void GInteractor::removeDoubleClickListener() {
    removeEventListener("doubleclick");
}

void GInteractor::removeKeyListener() {
    removeEventListeners({"keypress", "keyrelease", "keytype"});
}

void GInteractor::removeMouseListener() {
    // The list must match the one in both setMouseListener overloads, or a listener would stay
    // behind. Since it contains "click", a listener set by setClickListener goes too;
    // "doubleclick" is separate.
    removeEventListeners({"click", "mousedrag", "mouseenter", "mouseexit", "mousemove",
                          "mousepress", "mouserelease", "mousewheeldown", "mousewheelup"});
}

void GInteractor::requestFocus() {
    GThread::runOnQtGuiThread([this] { getWidget()->setFocus(); });
}

void GInteractor::setAccelerator(const std::string& /*accelerator*/) {}

void GInteractor::setActionCommand(const std::string& actionCommand) {
    _actionCommand = actionCommand;
}

void GInteractor::setActionListener(std::function<void(GEvent)> func) {
    setEventListener(getActionEventType(), std::move(func));
}

void GInteractor::setActionListener(std::function<void()> func) {
    setEventListener(getActionEventType(), std::move(func));
}

void GInteractor::applyForeground(const QColor& color) {
    GThread::runOnQtGuiThread([this, color] {
        QWidget* widget = getWidget();
        // The widget's palette is read-only, so a copy is changed and set as a whole; the other
        // roles keep their colours.
        QPalette palette(widget->palette());
        palette.setColor(widget->foregroundRole(), color);
        widget->setPalette(palette);
    });
}

void GInteractor::applyBackground(const QColor& color) {
    // Fetched before the switch to the GUI thread and copied into the function.
    const std::string type = getType();
    GThread::runOnQtGuiThread([this, color, type] {
        QWidget* widget = getWidget();
        QPalette palette(widget->palette());
        palette.setColor(widget->backgroundRole(), color);
        // These types also paint with other palette roles, so changing the background role alone
        // would leave parts in the old colour. For a GChooser the disabled button colour is left
        // as it was.
        if (type == "GChooser") {
            palette.setColor(QPalette::Base, color);
            palette.setColor(QPalette::Active, QPalette::Button, color);
            palette.setColor(QPalette::Inactive, QPalette::Button, color);
        } else if (type == "GTextArea" || type == "GBrowserPane") {
            palette.setColor(QPalette::Base, color);
        }
        // Without this a child widget doesn't fill its area with the palette's background colour.
        widget->setAutoFillBackground(true);
        widget->setPalette(palette);
    });
}

void GInteractor::setBackground(int rgb) {
    applyBackground(opaqueColor(rgb));
}

void GInteractor::setBackground(const std::string& color) {
    if (GColor::hasAlpha(color)) {
        // Applied directly, since the int overload would make the colour opaque.
        applyBackground(GColor::toQColorARGB(GColor::convertColorToARGB(color)));
        return;
    }
    setBackground(GColor::convertColorToRGB(color));
}

void GInteractor::setBounds(double x, double y, double width, double height) {
    GThread::runOnQtGuiThread([this, x, y, width, height] {
        QWidget* widget = getWidget();
        // setGeometry keeps the size within the widget's current limits, so after an earlier fixed
        // size it may do no more than move the widget. If 100 by 30 was fixed and 200 by 40 is
        // asked for, the new size takes effect with setFixedSize, which also stops layouts and the
        // user from changing it.
        widget->setGeometry(toPixels(x), toPixels(y), toPixels(width), toPixels(height));
        widget->setFixedSize(toPixels(width), toPixels(height));
    });
}

void GInteractor::setBounds(const GRectangle& size) {
    setBounds(size.x, size.y, size.width, size.height);
}

void GInteractor::setClickListener(std::function<void(GEvent)> func) {
    setEventListener("click", std::move(func));
}

void GInteractor::setClickListener(std::function<void()> func) {
    setEventListener("click", std::move(func));
}

void GInteractor::setColor(int rgb) {
    setForeground(rgb);
}

void GInteractor::setColor(const std::string& color) {
    setForeground(color);
}

// Containers call this; leaving one takes the widget out of its Qt parent.
void GInteractor::setContainer(GContainer* container) {
    // Joining a container does no more than record the pointer; the Qt parent isn't changed here.
    _container = container;
    if (container) {
        return;
    }
    // Without a parent the widget becomes a window of its own, so the setVisible(false) that
    // follows keeps it off the screen.
    GThread::runOnQtGuiThread([this] { getWidget()->setParent(nullptr); });
    setVisible(false);
}

void GInteractor::setDoubleClickListener(std::function<void(GEvent)> func) {
    setEventListener("doubleclick", std::move(func));
}

void GInteractor::setDoubleClickListener(std::function<void()> func) {
    setEventListener("doubleclick", std::move(func));
}

void GInteractor::setEnabled(bool value) {
    GThread::runOnQtGuiThread([this, value] { getWidget()->setEnabled(value); });
}

void GInteractor::setFont(const QFont& font) {
    GThread::runOnQtGuiThread([this, font] { getWidget()->setFont(font); });
}

void GInteractor::setFont(const std::string& font) {
    // The string is read on its own, not on top of the widget's current font: "Arial" alone gives
    // regular 12 point, whatever was set before.
    setFont(GFont::toQFont(font));
}

void GInteractor::setForeground(int rgb) {
    applyForeground(opaqueColor(rgb));
}

void GInteractor::setForeground(const std::string& color) {
    if (GColor::hasAlpha(color)) {
        applyForeground(GColor::toQColorARGB(GColor::convertColorToARGB(color)));
        return;
    }
    setForeground(GColor::convertColorToRGB(color));
}

void GInteractor::setHeight(double height) {
    require::nonNegative(height, "GInteractor::setHeight", "height");
    // Fixes both the minimum and the maximum height and leaves the width free.
    GThread::runOnQtGuiThread([this, height] { getWidget()->setFixedHeight(toPixels(height)); });
}

void GInteractor::setIcon(const QIcon& /*icon*/) {}

void GInteractor::setIcon(const QPixmap& /*icon*/) {}

void GInteractor::setIcon(const std::string& filename, bool /*retainIconSize*/) {
    // The base class just remembers the name for getIcon and shows nothing.
    _icon = filename;
}

void GInteractor::setKeyListener(std::function<void(GEvent)> func) {
    setEventListeners({"keypress", "keyrelease", "keytype"}, std::move(func));
}

void GInteractor::setKeyListener(std::function<void()> func) {
    setEventListeners({"keypress", "keyrelease", "keytype"}, std::move(func));
}

void GInteractor::setLocation(double x, double y) {
    GThread::runOnQtGuiThread([this, x, y] {
        QWidget* widget = getWidget();
        // Position and size are set together, with the current size read in the same visit to the
        // GUI thread, so that the widget moves without being resized.
        widget->setGeometry(toPixels(x), toPixels(y), widget->width(), widget->height());
    });
}

void GInteractor::setMinimumSize(double width, double height) {
    require::nonNegative(width, "GInteractor::setMinimumSize", "width");
    require::nonNegative(height, "GInteractor::setMinimumSize", "height");
    // Stored in the mixin, where getMinimumSize finds it; the widget's own Qt minimum isn't
    // touched here.
    GThread::runOnQtGuiThread(
        [this, width, height] { getInternalWidget()->setMinimumSize(width, height); });
}

void GInteractor::setMinimumSize(const GDimension& size) {
    setMinimumSize(size.width, size.height);
}

void GInteractor::setMnemonic(char /*mnemonic*/) {}

void GInteractor::setMouseListener(std::function<void(GEvent)> func) {
    // One function serves all these events; the list must stay the same as in removeMouseListener.
    setEventListeners({"click", "mousedrag", "mouseenter", "mouseexit", "mousemove", "mousepress",
                       "mouserelease", "mousewheeldown", "mousewheelup"},
                      std::move(func));
}

void GInteractor::setMouseListener(std::function<void()> func) {
    setEventListeners({"click", "mousedrag", "mouseenter", "mouseexit", "mousemove", "mousepress",
                       "mouserelease", "mousewheeldown", "mousewheelup"},
                      std::move(func));
}

void GInteractor::setName(const std::string& name) {
    _name = name;
}

void GInteractor::setPreferredHeight(double height) {
    // If no preferred size was set, the width read here is the size hint's, and storing it freezes
    // it: with a hint of 80 by 24, a height of 40 stores 80 by 40, and the width no longer follows
    // the hint.
    setPreferredSize(getPreferredWidth(), height);
}

void GInteractor::setPreferredSize(double width, double height) {
    require::nonNegative(width, "GInteractor::setPreferredSize", "width");
    require::nonNegative(height, "GInteractor::setPreferredSize", "height");
    GThread::runOnQtGuiThread(
        [this, width, height] { getInternalWidget()->setPreferredSize(width, height); });
}

void GInteractor::setPreferredSize(const GDimension& size) {
    // Takes negative values, unlike the overload with two numbers; a negative side makes
    // hasPreferredSize false, so getPreferredSize goes back to the size hint.
    GThread::runOnQtGuiThread(
        [this, size] { getInternalWidget()->setPreferredSize(size.width, size.height); });
}

void GInteractor::setPreferredWidth(double width) {
    setPreferredSize(width, getPreferredHeight());
}

void GInteractor::setSize(double width, double height) {
    require::nonNegative(width, "GInteractor::setSize", "width");
    require::nonNegative(height, "GInteractor::setSize", "height");
    GThread::runOnQtGuiThread([this, width, height] {
        QWidget* widget = getWidget();
        // Keeps the position. As in setBounds, old limits may hold the size back here until
        // setFixedSize replaces them.
        widget->setGeometry(widget->x(), widget->y(), toPixels(width), toPixels(height));
        widget->setFixedSize(toPixels(width), toPixels(height));
        widget->setMinimumSize(toPixels(width), toPixels(height));
    });
}

void GInteractor::setSize(const GDimension& size) {
    setSize(size.width, size.height);
}

void GInteractor::setTooltip(const std::string& tooltipText) {
    GThread::runOnQtGuiThread(
        [this, tooltipText] { getWidget()->setToolTip(QString::fromStdString(tooltipText)); });
}

// A widget that belongs to no container stays hidden; containers show it.
void GInteractor::setVisible(bool visible) {
    // A container must therefore be set before the widget can be shown, while hiding works at any
    // time. A refused request is dropped, not remembered for later.
    if (visible && !_container) {
        return;
    }
    GThread::runOnQtGuiThread([this, visible] { getWidget()->setVisible(visible); });
}

void GInteractor::setWidth(double width) {
    GThread::runOnQtGuiThread([this, width] { getWidget()->setFixedWidth(toPixels(width)); });
}

void GInteractor::setX(double x) {
    // Reads y and then writes both coordinates in two separate visits to the GUI thread, so a move
    // made by another thread in between loses its y.
    setLocation(x, getY());
}

void GInteractor::setY(double y) {
    setLocation(getX(), y);
}

void GInteractor::unlock() {
    unlockConst();
}

// While a writer holds the lock no reader does, so the flag is the caller's own.
void GInteractor::unlockConst() const {
    if (_lockedForWrite) {
        // Cleared while the lock is still held. After the unlock another writer may already have
        // set the flag, and clearing it then would make that writer release the wrong kind of
        // lock.
        _lockedForWrite = false;
        _lock.unlock();
        return;
    }
    _lock.unlock_shared();
}

namespace tolvanelib {

void nameInteractorWidget(QWidget* widget, const GInteractor* owner, const char* className) {
    // The owner's ID becomes part of the object name, as in "GChooser_7", so the owner's
    // GInteractor constructor must have run before this.
    require::nonNull(owner, std::string(className) + "::constructor");
    widget->setObjectName(
        QString::fromStdString(std::string(className) + "_" + std::to_string(owner->getID())));
}

bool ownerAccepts(const GInteractor* owner, const std::string& eventName) {
    // A null owner accepts nothing, so callers needn't test for it first.
    return owner && owner->isAcceptingEvent(eventName);
}

namespace {

template <typename QtEvent>
bool passEventToOwner(GInteractor* owner, QtEvent* event, EventType eventType,
                      const std::string& eventName) {
    if (!ownerAccepts(owner, eventName)) {
        // True means that nobody refused the event; with no interested owner nothing is fired and
        // the event's accepted flag is left as it was.
        return true;
    }
    // Accepting first gives a known starting state, so a false result below means that the event
    // was ignored while it was being fired.
    event->accept();
    owner->fireGEvent(event, eventType, eventName);
    return event->isAccepted();
}

} // namespace

bool passToOwner(GInteractor* owner, QKeyEvent* event, EventType eventType,
                 const std::string& eventName) {
    return passEventToOwner(owner, event, eventType, eventName);
}

bool passToOwner(GInteractor* owner, QMouseEvent* event, EventType eventType,
                 const std::string& eventName) {
    return passEventToOwner(owner, event, eventType, eventName);
}

// The owner must not be null, as it is used at once; both callers below test it first.
GEvent ownerEvent(GInteractor* owner, EventClass eventClass, EventType eventType,
                  const std::string& eventName) {
    GEvent event(eventClass, eventType, eventName, owner);
    event.setActionCommand(owner->getActionCommand());
    return event;
}

void fireOwnerEvent(GInteractor* owner, EventClass eventClass, EventType eventType,
                    const std::string& eventName) {
    if (owner) {
        // The event is built on the stack with the owner's action command already filled in, then
        // fired.
        GEvent event = ownerEvent(owner, eventClass, eventType, eventName);
        owner->fireEvent(event);
    }
}

void fireMouseEvent(GInteractor* owner, QMouseEvent* event, EventClass eventClass,
                    EventType eventType, const std::string& eventName) {
    if (!owner) {
        return;
    }
    GEvent mouseEvent = ownerEvent(owner, eventClass, eventType, eventName);
    mouseEvent.setButton(static_cast<int>(event->button()));
    // The position is relative to the widget that received the event, not to its window.
    mouseEvent.setX(event->x());
    mouseEvent.setY(event->y());
    owner->fireEvent(mouseEvent);
}

} // namespace tolvanelib
