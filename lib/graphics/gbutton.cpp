/*
 * Runs a clickable button whose Qt widget lives on the GUI thread while the program may call from
 * another. An atomic pointer links the object to its widget: the constructors make the widget
 * first, then set text and icon through that pointer, and end hidden. Calls that read or change
 * the widget's text, icon, style or shortcut are carried to the GUI thread. Clicks come back the
 * other way, from Qt's signal to the widget's handler, which fires an event at the owner if it
 * accepts one.
 */
#include "graphics/gbutton.h"

#include <QIcon>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPixmap>

#include "graphics/gthread.h"
#include "io/filelib.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

GButton::GButton(const std::string& text, const std::string& iconFileName, QWidget* parent)
    : _iqpushbutton(nullptr) {
    createWidget(parent);
    // The widget must exist by now, since setText loads the pointer and uses it at once. Virtual
    // calls made here run GButton's own versions, even while a subclass is being built.
    setText(text);
    if (!iconFileName.empty()) {
        setIcon(iconFileName, true);
    }
    setVisible(false);
}

GButton::GButton(const std::string& text, const QIcon& icon, QWidget* parent)
    : _iqpushbutton(nullptr) {
    createWidget(parent);
    setText(text);
    setIcon(icon);
    setVisible(false);
}

GButton::GButton(const std::string& text, const QPixmap& icon, QWidget* parent)
    : _iqpushbutton(nullptr) {
    createWidget(parent);
    setText(text);
    setIcon(icon);
    setVisible(false);
}

GButton::~GButton() {
    tolvanelib::detachWidget(_iqpushbutton);
}

// Qt allows widgets to be made on the GUI thread alone, so the new runs there.
void GButton::createWidget(QWidget* parent) {
    GThread::runOnQtGuiThread([this, parent] {
        _iqpushbutton = new _Internal_QPushButton(this, getInternalParent(parent));
    });
}

// The portable form spells a shortcut alike on each platform, such as Ctrl+S; a button without one
// gives "".
std::string GButton::getAccelerator() const {
    return readOnQtGuiThread([this] {
        return _iqpushbutton.load()->shortcut().toString(QKeySequence::PortableText).toStdString();
    });
}

// An empty command falls back to the label, which costs a trip to the GUI thread.
std::string GButton::getActionCommand() const {
    return _actionCommand.empty() ? getText() : _actionCommand;
}

_Internal_QWidget* GButton::getInternalWidget() const {
    return _iqpushbutton;
}

std::string GButton::getText() const {
    return readOnQtGuiThread([this] { return _iqpushbutton.load()->text().toStdString(); });
}

GInteractor::TextPosition GButton::getTextPosition() const {
    const Qt::ToolButtonStyle style =
        readOnQtGuiThread([this] { return _iqpushbutton.load()->toolButtonStyle(); });
    switch (style) {
    case Qt::ToolButtonTextBesideIcon:
        return TEXT_BESIDE_ICON;
    case Qt::ToolButtonTextUnderIcon:
        return TEXT_BELOW_ICON;
    // Styles that setTextPosition does not set, such as icon only, also read as TEXT_ONLY.
    default:
        return TEXT_ONLY;
    }
}

std::string GButton::getType() const {
    return "GButton";
}

QWidget* GButton::getWidget() const {
    return _iqpushbutton;
}

// Call this after setText: Qt replaces a button's shortcut whenever its text is set, using the
// mnemonic in the new text or none.
void GButton::setAccelerator(const std::string& accelerator) {
    QString text = toQString(normalizeAccelerator(accelerator));
    GThread::runOnQtGuiThread([this, text] {
        _iqpushbutton.load()->setShortcut(QKeySequence(text, QKeySequence::NativeText));
    });
}

void GButton::setIcon(const QIcon& icon) {
    GThread::runOnQtGuiThread([this, icon] {
        _Internal_QPushButton* widget = _iqpushbutton;
        widget->setIcon(icon);
        // Replaces a text position chosen earlier, so setTextPosition has to follow setIcon to
        // last.
        widget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QList<QSize> sizes = icon.availableSizes();
        // An icon that reports no sizes, such as a null one, leaves the icon size as it was.
        if (!sizes.isEmpty()) {
            widget->setIconSize(sizes.first());
        }
        widget->updateGeometry();
        widget->update();
    });
}

void GButton::setIcon(const QPixmap& icon) {
    GThread::runOnQtGuiThread([this, icon] {
        _Internal_QPushButton* widget = _iqpushbutton;
        widget->setIcon(QIcon(icon));
        widget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        widget->setIconSize(icon.size());
        widget->updateGeometry();
        widget->update();
    });
}

void GButton::setIcon(const std::string& filename, bool retainIconSize) {
    // The base class hears of the name first, even one that is empty or names no file; for those
    // nothing below runs.
    GInteractor::setIcon(filename, retainIconSize);
    if (filename.empty() || !fileExists(filename)) {
        return;
    }
    GThread::runOnQtGuiThread([this, filename, retainIconSize] {
        _Internal_QPushButton* widget = _iqpushbutton;
        QPixmap pixmap(toQString(filename));
        widget->setIcon(QIcon(pixmap));
        widget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // With the flag, a 64 x 64 picture is shown at 64 x 64; without it, the icon size already
        // set on the widget stays.
        if (retainIconSize) {
            widget->setIconSize(pixmap.size());
            widget->updateGeometry();
            widget->update();
        }
    });
}

void GButton::setText(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] { _iqpushbutton.load()->setText(toQString(text)); });
    // The label doubles as the action command, so a command of its own must be set after the text.
    setActionCommand(text);
}

void GButton::setTextPosition(GInteractor::TextPosition position) {
    Qt::ToolButtonStyle style;
    switch (position) {
    case TEXT_BESIDE_ICON:
        style = Qt::ToolButtonTextBesideIcon;
        break;
    case TEXT_BELOW_ICON:
        style = Qt::ToolButtonTextUnderIcon;
        break;
    case TEXT_ONLY:
        style = Qt::ToolButtonTextOnly;
        break;
    default:
        // An unknown position leaves the present style alone.
        return;
    }
    GThread::runOnQtGuiThread([this, style] { _iqpushbutton.load()->setToolButtonStyle(style); });
}

void GButton::setTextPosition(SwingConstants /*horizontal*/, SwingConstants /*vertical*/) {
    setTextPosition(TEXT_BELOW_ICON);
}

_Internal_QPushButton::_Internal_QPushButton(GButton* button, QWidget* parent)
    : InteractorWidget(button, "_Internal_QPushButton", parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, &_Internal_QPushButton::handleClick);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QPushButton::~_Internal_QPushButton() {
    if (GButton* button = owner()) {
        button->_iqpushbutton = nullptr;
    }
}

// Qt emits clicked for the keyboard and the shortcut as well as for the mouse, so this handler
// serves them too.
void _Internal_QPushButton::handleClick() {
    if (accepts("click")) {
        fireOwnerEvent(ACTION_EVENT, ACTION_PERFORMED, "click");
    }
}

void _Internal_QPushButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!doubleClickReachesOwner(event)) {
        return;
    }
    emit doubleClicked();
    fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
}
