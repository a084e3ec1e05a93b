#include "graphics/gtextarea.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

GTextArea::GTextArea(int rows, int columns, QWidget* parent)
    : _iqtextedit(nullptr), _contextMenuEnabled(true) {
    // Checked before the widget exists, so a bad size leaves nothing behind.
    require::nonNegative2D(rows, columns, "GTextArea::setRowsColumns", "rows", "columns");
    createWidget(parent);
    setRowsColumns(rows, columns);
    setVisible(false);
}

GTextArea::GTextArea(const std::string& text, QWidget* parent)
    : _iqtextedit(nullptr), _contextMenuEnabled(true) {
    createWidget(parent);
    setText(text);
    setVisible(false);
}

GTextArea::~GTextArea() {
    GThread::runOnQtGuiThread([this] {
        if (_Internal_QTextEdit* widget = _iqtextedit.exchange(nullptr)) {
            widget->detach();
        }
    });
}

void GTextArea::createWidget(QWidget* parent) {
    GThread::runOnQtGuiThread(
        [this, parent] { _iqtextedit = new _Internal_QTextEdit(this, getInternalParent(parent)); });
}

_Internal_QWidget* GTextArea::getInternalWidget() const {
    return _iqtextedit;
}

std::string GTextArea::getType() const {
    return "GTextArea";
}

QWidget* GTextArea::getWidget() const {
    return _iqtextedit;
}

void GTextArea::setMouseListener(std::function<void(GEvent)> func) {
    setEventListeners({"mousepress", "mouserelease"}, std::move(func));
}

void GTextArea::setMouseListener(std::function<void()> func) {
    setEventListeners({"mousepress", "mouserelease"}, std::move(func));
}

void GTextArea::appendFormattedText(const std::string& text, const std::string& color,
                                    const std::string& font) {
    // Converted here so that a bad colour raises on the caller's thread.
    bool hasColor = !color.empty();
    int rgb = hasColor ? GColor::convertColorToRGB(color) : 0;
    GThread::runOnQtGuiThread([this, text, hasColor, rgb, font] {
        _Internal_QTextEdit* widget = _iqtextedit;
        widget->moveCursor(QTextCursor::End);
        QTextCharFormat format;
        if (hasColor) {
            // QColor(QRgb) drops any alpha: appended text is always opaque.
            format.setForeground(QBrush(QColor(QRgb(rgb))));
        }
        if (!font.empty()) {
            format.setFontWeight(GFont::toQFont(widget->font(), font).weight());
        }
        QTextCursor cursor = widget->textCursor();
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(toQString(text), format);
        cursor.endEditBlock();
        widget->setTextCursor(cursor);
        widget->ensureCursorVisible();
        widget->moveCursor(QTextCursor::End);
    });
}

void GTextArea::appendHtml(const std::string& html) {
    GThread::runOnQtGuiThread([this, html] {
        _Internal_QTextEdit* widget = _iqtextedit;
        widget->setHtml(widget->toHtml() + toQString(html));
    });
}

void GTextArea::appendText(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] {
        _Internal_QTextEdit* widget = _iqtextedit;
        widget->moveCursor(QTextCursor::End);
        widget->insertPlainText(toQString(text));
        widget->moveCursor(QTextCursor::End);
    });
}

void GTextArea::clearSelection() {
    GThread::runOnQtGuiThread([this] {
        _Internal_QTextEdit* widget = _iqtextedit;
        QTextCursor cursor = widget->textCursor();
        cursor.clearSelection();
        widget->setTextCursor(cursor);
    });
}

void GTextArea::clearText() {
    GThread::runOnQtGuiThread([this] { _iqtextedit.load()->clear(); });
}

int GTextArea::getColumns() const {
    return static_cast<int>(getWidth() / getRowColumnSize().width);
}

int GTextArea::getCursorPosition() const {
    return readOnQtGuiThread([this] { return _iqtextedit.load()->textCursor().position(); });
}

std::string GTextArea::getHtml() const {
    return readOnQtGuiThread([this] { return _iqtextedit.load()->toHtml().toStdString(); });
}

std::string GTextArea::getPlaceholder() const {
    return readOnQtGuiThread(
        [this] { return _iqtextedit.load()->placeholderText().toStdString(); });
}

GDimension GTextArea::getRowColumnSize() const {
    return readOnQtGuiThread([this] {
        QFontMetrics metrics(_iqtextedit.load()->font());
        return GDimension(metrics.horizontalAdvance("mmmmmmmmmm") / 10.0,
                          metrics.lineSpacing() + 2);
    });
}

int GTextArea::getRows() const {
    return static_cast<int>(getHeight() / getRowColumnSize().height);
}

std::string GTextArea::getSelectedText() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = _iqtextedit.load()->textCursor();
        if (!cursor.hasSelection()) {
            return std::string();
        }
        int start = cursor.selectionStart();
        return _iqtextedit.load()
            ->toPlainText()
            .mid(start, cursor.selectionEnd() - start)
            .toStdString();
    });
}

int GTextArea::getSelectionEnd() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = _iqtextedit.load()->textCursor();
        return cursor.hasSelection() ? cursor.selectionEnd() : -1;
    });
}

int GTextArea::getSelectionLength() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = _iqtextedit.load()->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    });
}

int GTextArea::getSelectionStart() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = _iqtextedit.load()->textCursor();
        return cursor.hasSelection() ? cursor.selectionStart() : -1;
    });
}

std::string GTextArea::getText() const {
    return readOnQtGuiThread([this] { return _iqtextedit.load()->toPlainText().toStdString(); });
}

bool GTextArea::isContextMenuEnabled() const {
    return _contextMenuEnabled;
}

bool GTextArea::isEditable() const {
    return readOnQtGuiThread([this] { return !_iqtextedit.load()->isReadOnly(); });
}

bool GTextArea::isLineWrap() const {
    return readOnQtGuiThread(
        [this] { return _iqtextedit.load()->lineWrapMode() != QTextEdit::NoWrap; });
}

void GTextArea::moveCursorToEnd() {
    GThread::runOnQtGuiThread([this] {
        _Internal_QTextEdit* widget = _iqtextedit;
        widget->moveCursor(QTextCursor::End);
        widget->ensureCursorVisible();
    });
}

void GTextArea::moveCursorToStart() {
    GThread::runOnQtGuiThread([this] {
        _Internal_QTextEdit* widget = _iqtextedit;
        widget->moveCursor(QTextCursor::Start);
        widget->ensureCursorVisible();
    });
}

void GTextArea::removeTextChangeListener() {
    removeEventListener("textchange");
}

void GTextArea::scrollToBottom() {
    GThread::runOnQtGuiThread([this] {
        QScrollBar* scrollBar = _iqtextedit.load()->verticalScrollBar();
        scrollBar->setValue(scrollBar->maximum());
        scrollBar->setSliderPosition(scrollBar->maximum());
    });
}

void GTextArea::scrollToTop() {
    GThread::runOnQtGuiThread([this] {
        QScrollBar* scrollBar = _iqtextedit.load()->verticalScrollBar();
        scrollBar->setValue(0);
        scrollBar->setSliderPosition(0);
    });
}

void GTextArea::select(int startIndex, int length) {
    require::nonNegative(startIndex, "GTextArea::select", "startIndex");
    require::nonNegative(length, "GTextArea::select", "length");
    GThread::runOnQtGuiThread([this, startIndex, length] {
        _Internal_QTextEdit* widget = _iqtextedit;
        QTextCursor cursor = widget->textCursor();
        cursor.setPosition(startIndex);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, length);
        widget->setTextCursor(cursor);
    });
}

void GTextArea::selectAll() {
    GThread::runOnQtGuiThread([this] { _iqtextedit.load()->selectAll(); });
}

void GTextArea::setColumns(int columns) {
    require::nonNegative(columns, "GTextArea::setColumns");
    applySize(getRowColumnSize().width * columns, getHeight());
}

void GTextArea::setContextMenuEnabled(bool enabled) {
    _contextMenuEnabled = enabled;
}

void GTextArea::setCursorPosition(int index, bool keepAnchor) {
    require::nonNegative(index, "TextArea::setCursorPosition", "index");
    GThread::runOnQtGuiThread([this, index, keepAnchor] {
        _Internal_QTextEdit* widget = _iqtextedit;
        QTextCursor cursor = widget->textCursor();
        cursor.setPosition(index, keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        widget->setTextCursor(cursor);
        widget->ensureCursorVisible();
    });
}

void GTextArea::setEditable(bool value) {
    GThread::runOnQtGuiThread([this, value] { _iqtextedit.load()->setReadOnly(!value); });
}

void GTextArea::setHtml(const std::string& html) {
    GThread::runOnQtGuiThread([this, html] { _iqtextedit.load()->setHtml(toQString(html)); });
}

void GTextArea::setLineWrap(bool wrap) {
    GThread::runOnQtGuiThread([this, wrap] {
        _iqtextedit.load()->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    });
}

void GTextArea::setPlaceholder(const std::string& text) {
    GThread::runOnQtGuiThread(
        [this, text] { _iqtextedit.load()->setPlaceholderText(toQString(text)); });
}

void GTextArea::setRows(int rows) {
    require::nonNegative(rows, "GTextArea::setRows");
    applySize(getWidth(), getRowColumnSize().height * rows);
}

void GTextArea::setRowsColumns(int rows, int columns) {
    require::nonNegative2D(rows, columns, "GTextArea::setRowsColumns", "rows", "columns");
    GDimension cell = getRowColumnSize();
    applySize(cell.width * columns, cell.height * rows);
}

void GTextArea::applySize(double width, double height) {
    setPreferredSize(width, height);
    setSize(width, height);
}

void GTextArea::setText(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] { _iqtextedit.load()->setText(toQString(text)); });
}

void GTextArea::setTextChangeListener(std::function<void(GEvent)> func) {
    setEventListener("textchange", std::move(func));
}

void GTextArea::setTextChangeListener(std::function<void()> func) {
    setEventListener("textchange", std::move(func));
}

_Internal_QTextEdit::_Internal_QTextEdit(GTextArea* gtextArea, QWidget* parent)
    : InteractorWidget(gtextArea, "_Internal_QTextEdit", parent) {
    ensureCursorVisible();
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextEdit::textChanged, this, &_Internal_QTextEdit::handleTextChange);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &_Internal_QTextEdit::handleScroll);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QTextEdit::~_Internal_QTextEdit() {
    if (GTextArea* area = owner()) {
        area->_iqtextedit = nullptr;
    }
}

void _Internal_QTextEdit::handleTextChange() {
    if (!accepts("textchange")) {
        return;
    }
    // The "textchange" listener may let the area go.
    fireOwnerEvent(KEY_EVENT, KEY_TYPED, "textchange");
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "statechange");
}

void _Internal_QTextEdit::handleScroll(int value) {
    if (!accepts("scroll")) {
        return;
    }
    GEvent scroll = ownerEvent(SCROLL_EVENT, SCROLL_SCROLLED, "scroll");
    scroll.setY(value);
    owner()->fireEvent(scroll);
}

void _Internal_QTextEdit::mousePressEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mousePressEvent"), "event");
    if (passToOwner(event, MOUSE_PRESSED, "mousepress")) {
        QTextEdit::mousePressEvent(event);
    }
}

void _Internal_QTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mouseReleaseEvent"), "event");
    if (passToOwner(event, MOUSE_RELEASED, "mouserelease")) {
        QTextEdit::mouseReleaseEvent(event);
    }
}

void _Internal_QTextEdit::keyPressEvent(QKeyEvent* event) {
    keyPressToOwner(event);
}

void _Internal_QTextEdit::keyReleaseEvent(QKeyEvent* event) {
    keyReleaseToOwner(event);
}

// Enabled, the owner takes the request and shows nothing; disabled, the
// request passes on to the parent widget (the console shows its own menu).
void _Internal_QTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!owner()) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    if (owner()->isContextMenuEnabled()) {
        event->accept();
    } else {
        event->ignore();
    }
}
