/*
 * Keeps a Qt label widget and an optional graphical text in step for one label. Setters change the
 * graphical text on the calling thread if there is one, then send the same change to the widget on
 * the GUI thread, while text and word wrap are read back from the widget. Coordinate and size
 * setters create the graphical text first. In the other direction, mouse events enter through the
 * widget, which emits a Qt signal and then fires an event to the label if it listens. Label and
 * widget can each be destroyed first, so each side clears the other's pointer.
 */
#include "graphics/glabel.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <iostream>

#include "graphics/glayout.h"
#include "graphics/gtext.h"
#include "graphics/gthread.h"
#include "io/filelib.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

GLabel::GLabel(const std::string& text, const std::string& iconFileName, QWidget* parent)
    : _iqlabel(nullptr), _gtext(nullptr) {
    // Returns only once the widget exists, which setText and setIcon below rely on because they
    // use the pointer without a null test.
    GThread::runOnQtGuiThread(
        [this, parent] { _iqlabel = new _Internal_QLabel(this, getInternalParent(parent)); });
    setText(text);
    // The text is already set here, so passing both a text and a usable icon file leaves the
    // picture showing and prints the warning.
    if (!iconFileName.empty()) {
        setIcon(iconFileName, true);
    }
    setVisible(false);
}

GLabel::GLabel(const std::string& text, const QIcon& icon, QWidget* parent)
    : _iqlabel(nullptr), _gtext(nullptr) {
    GThread::runOnQtGuiThread(
        [this, parent] { _iqlabel = new _Internal_QLabel(this, getInternalParent(parent)); });
    setText(text);
    setIcon(icon);
    setVisible(false);
}

GLabel::GLabel(const std::string& text, const QPixmap& icon, QWidget* parent)
    : _iqlabel(nullptr), _gtext(nullptr) {
    GThread::runOnQtGuiThread(
        [this, parent] { _iqlabel = new _Internal_QLabel(this, getInternalParent(parent)); });
    setText(text);
    setIcon(icon);
    setVisible(false);
}

// The widget stays with its Qt parent. A graphical text on a canvas stays
// there; one that no canvas holds would be lost, so it goes with the label.
GLabel::~GLabel() {
    // Must come first: once detached, the widget has no owner, so its own later destructor does
    // not write into this dead label.
    tolvanelib::detachWidget(_iqlabel);
    if (_gtext && !_gtext->getParent()) {
        delete _gtext;
    }
    _gtext = nullptr;
}

std::string GLabel::getType() const {
    return "GLabel";
}

_Internal_QWidget* GLabel::getInternalWidget() const {
    return _iqlabel;
}

// Null once Qt has deleted the widget ahead of the label.
QWidget* GLabel::getWidget() const {
    return _iqlabel;
}

// Later calls keep the existing text, so color and font are copied just once; from then on the
// setters below carry each change over. It starts at 0, 0 and the calling setter then places or
// sizes it.
void GLabel::ensureGText() {
    if (_gtext) {
        return;
    }
    _gtext = new GText(getText(), 0, 0);
    _gtext->setColor(getColor());
    _gtext->setFont(getFont());
}

// Null until a size or coordinate setter, or ensureGText itself, has run. The label still deletes
// the text unless it has gained a parent.
GText* GLabel::getGText() const {
    return _gtext;
}

bool GLabel::hasGText() const {
    return _gtext != nullptr;
}

std::string GLabel::getLabel() const {
    return getText();
}

// Empty after an icon has been set, since a QLabel holds either a text or a picture.
std::string GLabel::getText() const {
    return readOnQtGuiThread([this] { return _iqlabel.load()->text().toStdString(); });
}

GInteractor::TextPosition GLabel::getTextPosition() const {
    return GInteractor::TEXT_BESIDE_ICON;
}

bool GLabel::isWordWrap() const {
    return readOnQtGuiThread([this] { return _iqlabel.load()->wordWrap(); });
}

void GLabel::setLabel(const std::string& text) {
    setText(text);
}

// On the widget this also drops a picture set earlier.
void GLabel::setText(const std::string& text) {
    if (_gtext) {
        _gtext->setText(text);
    }
    GThread::runOnQtGuiThread([this, text] {
        _iqlabel.load()->setText(QString::fromStdString(text));
        GLayout::forceUpdate(_iqlabel);
    });
}

void GLabel::setTextPosition(GInteractor::TextPosition /*position*/) {}

void GLabel::setWordWrap(bool wrap) {
    GThread::runOnQtGuiThread([this, wrap] { _iqlabel.load()->setWordWrap(wrap); });
}

// Prints unconditionally; callers test for an earlier text themselves.
void GLabel::warnIfTextAndIcon() const {
    std::cerr << "Warning: a GLabel cannot currently have both text and icon." << std::endl;
}

// A picture replaces the label's text, so the text is looked at before.
void GLabel::setIcon(const QIcon& icon) {
    GThread::runOnQtGuiThread([this, icon] {
        QList<QSize> sizes = icon.availableSizes();
        // An icon may list no sizes, and then 16 by 16 is asked for. With 32 by 32 and 64 by 64
        // listed in that order, 32 by 32 is used.
        QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
        bool hadText = !_iqlabel.load()->text().isEmpty();
        _iqlabel.load()->setPixmap(icon.pixmap(size));
        _iqlabel.load()->updateGeometry();
        _iqlabel.load()->update();
        if (hadText) {
            warnIfTextAndIcon();
        }
    });
}

void GLabel::setIcon(const QPixmap& icon) {
    GThread::runOnQtGuiThread([this, icon] {
        bool hadText = !_iqlabel.load()->text().isEmpty();
        _iqlabel.load()->setPixmap(icon);
        _iqlabel.load()->updateGeometry();
        _iqlabel.load()->update();
        if (hadText) {
            warnIfTextAndIcon();
        }
    });
}

void GLabel::setIcon(const std::string& filename, bool retainIconSize) {
    GInteractor::setIcon(filename, retainIconSize);
    // With an empty name or a missing file the base class has still been told, but the code below
    // leaves the widget's text or picture alone.
    if (filename.empty() || !fileExists(filename)) {
        return;
    }
    GThread::runOnQtGuiThread([this, filename, retainIconSize] {
        bool hadText = !_iqlabel.load()->text().isEmpty();
        _iqlabel.load()->setPixmap(QPixmap(QString::fromStdString(filename)));
        if (retainIconSize) {
            _iqlabel.load()->updateGeometry();
            _iqlabel.load()->update();
        }
        if (hadText) {
            warnIfTextAndIcon();
        }
    });
}

// Moves a graphical text that already exists but creates none, unlike setSize and setLocation.
void GLabel::setBounds(double x, double y, double width, double height) {
    if (_gtext) {
        _gtext->setBounds(x, y, width, height);
    }
    GInteractor::setBounds(x, y, width, height);
}

void GLabel::setBounds(const GRectangle& size) {
    if (_gtext) {
        _gtext->setBounds(size);
    }
    GInteractor::setBounds(size);
}

// Nothing is lost when there is no graphical text yet, because ensureGText copies the color when
// it makes one. The same holds for fonts.
void GLabel::setColor(int rgb) {
    if (_gtext) {
        _gtext->setColor(rgb);
    }
    GInteractor::setColor(rgb);
}

void GLabel::setColor(const std::string& color) {
    if (_gtext) {
        _gtext->setColor(color);
    }
    GInteractor::setColor(color);
}

void GLabel::setFont(const QFont& font) {
    if (_gtext) {
        _gtext->setFont(font);
    }
    GInteractor::setFont(font);
}

void GLabel::setFont(const std::string& font) {
    if (_gtext) {
        _gtext->setFont(font);
    }
    GInteractor::setFont(font);
}

void GLabel::setForeground(int rgb) {
    if (_gtext) {
        _gtext->setForeground(rgb);
    }
    GInteractor::setForeground(rgb);
}

void GLabel::setForeground(const std::string& color) {
    if (_gtext) {
        _gtext->setForeground(color);
    }
    GInteractor::setForeground(color);
}

void GLabel::setVisible(bool visible) {
    if (_gtext) {
        _gtext->setVisible(visible);
    }
    GInteractor::setVisible(visible);
}

void GLabel::setHeight(double height) {
    ensureGText();
    _gtext->setHeight(height);
    GInteractor::setHeight(height);
}

void GLabel::setWidth(double width) {
    ensureGText();
    _gtext->setWidth(width);
    GInteractor::setWidth(width);
}

void GLabel::setSize(double width, double height) {
    ensureGText();
    _gtext->setSize(width, height);
    GInteractor::setSize(width, height);
}

void GLabel::setSize(const GDimension& size) {
    ensureGText();
    _gtext->setSize(size);
    GInteractor::setSize(size);
}

void GLabel::setLocation(double x, double y) {
    ensureGText();
    _gtext->setLocation(x, y);
    GInteractor::setLocation(x, y);
}

// The two y values can differ, for example when a layout has placed the widget. With the widget at
// y 0 and the text at y 40, setX(50) puts the widget at 50, 0 and the text at 50, 40.
void GLabel::setX(double x) {
    ensureGText();
    _gtext->setX(x);
    // Not through the virtual setLocation, which would move the text to the
    // widget's other coordinate.
    GInteractor::setLocation(x, getY());
}

void GLabel::setY(double y) {
    ensureGText();
    _gtext->setY(y);
    GInteractor::setLocation(getX(), y);
}

_Internal_QLabel::_Internal_QLabel(GLabel* label, QWidget* parent)
    : InteractorWidget(label, "_Internal_QLabel", parent) {}

// Qt may delete the widget with its parent; the label must not keep using it.
_Internal_QLabel::~_Internal_QLabel() {
    // The owner is null if the label went first, and then there is nothing to clear.
    if (GLabel* label = owner()) {
        label->_iqlabel = nullptr;
    }
}

void _Internal_QLabel::mousePressEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mousePressEvent"), "event");
    // QWidget's handler on purpose, not QLabel's.
    QWidget::mousePressEvent(event); // NOLINT(bugprone-parent-virtual-call)
    if (!owner() || event->button() != Qt::LeftButton) {
        return;
    }
    emit clicked();
    // The owner is looked up again after the signal, so if a connected slot deleted the label,
    // nothing is fired.
    if (accepts("click")) {
        fireMouseEvent(event, ACTION_EVENT, ACTION_PERFORMED, "click");
    }
}

void _Internal_QLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mouseDoubleClickEvent"), "event");
    // QWidget's handler calls the virtual mousePressEvent, so a left double-click also runs the
    // click path above. The full gesture gives click, click, doubleclick. Other buttons are not
    // filtered out here, so a right double-click gives doubleclick alone.
    QWidget::mouseDoubleClickEvent(event);
    if (!owner()) {
        return;
    }
    emit doubleClicked();
    if (accepts("doubleclick")) {
        fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
    }
}
