/*
 * Wraps a Qt text edit for callers on other threads. The area's methods that touch the widget hand
 * their work to the Qt GUI thread, and the getters bring plain copies back. In the other
 * direction, the widget class turns Qt's signals and input events into events for the area that
 * owns it. Either side can go first, so the widget tests for its owner before using it and clears
 * the area's pointer when it is destroyed itself.
 */
#include "graphics/gtextarea.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <utility>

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

GTextArea::GTextArea(int rows, int columns, QWidget* parent) : _contextMenuEnabled(true) {
    // Checked before the widget exists, so a bad size leaves nothing behind.
    require::nonNegative2D(rows, columns, "GTextArea::setRowsColumns", "rows", "columns");
    createWidget(parent);
    // Needs the widget in place, because the size of a character cell is read from the widget's
    // font.
    setRowsColumns(rows, columns);
    setVisible(false);
}

GTextArea::GTextArea(const std::string& text, QWidget* parent) : _contextMenuEnabled(true) {
    createWidget(parent);
    setText(text);
    setVisible(false);
}

GTextArea::~GTextArea() {
    detachTextEdit();
}

void GTextArea::createWidget(QWidget* parent) {
    GThread::runOnQtGuiThread(
        [this, parent] { setTextEdit(new _Internal_QTextEdit(this, getInternalParent(parent))); });
}

_Internal_QWidget* GTextArea::getInternalWidget() const {
    // The cast holds because createWidget stores a _Internal_QTextEdit and the widget's destructor
    // replaces it with null.
    return static_cast<_Internal_QTextEdit*>(textEdit());
}

std::string GTextArea::getType() const {
    return "GTextArea";
}

namespace {

// Text and the format it is inserted with.
using FormattedText = std::pair<QString, QTextCharFormat>;

// Colours are converted on the caller's thread, so that a bad colour raises there.
QTextCharFormat colorFormat(const std::string& color) {
    QTextCharFormat format;
    if (!color.empty()) {
        // QColor(QRgb) drops any alpha: appended text is always opaque.
        format.setForeground(QBrush(QColor(QRgb(GColor::convertColorToRGB(color)))));
    }
    return format;
}

// On the GUI thread: one edit block, then the end made visible once.
void appendAtEnd(QTextEdit* widget, const std::vector<FormattedText>& pieces) {
    // Moving without an anchor drops any selection; inserting text while one is active would
    // replace the selected text.
    widget->moveCursor(QTextCursor::End);
    QTextCursor cursor = widget->textCursor();
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (const FormattedText& piece : pieces) {
        cursor.insertText(piece.first, piece.second);
    }
    cursor.endEditBlock();
    // textCursor() gave a copy, so the widget's own cursor stays where it was until the copy is
    // set back.
    widget->setTextCursor(cursor);
    widget->ensureCursorVisible();
    widget->moveCursor(QTextCursor::End);
}

} // namespace

void GTextArea::appendFormattedText(const std::string& text, const std::string& color,
                                    const std::string& font) {
    QTextCharFormat format = colorFormat(color);
    GThread::runOnQtGuiThread([this, text, format, font]() mutable {
        QTextEdit* widget = textEdit();
        if (!font.empty()) {
            // Only the weight is taken from the font: a bold 20-point font gives bold text in the
            // widget's own family and size.
            format.setFontWeight(GFont::toQFont(widget->font(), font).weight());
        }
        appendAtEnd(widget, {{toQString(text), format}});
    });
}

void tolvanelib::appendColoredTexts(GTextArea* textArea, const std::vector<ColoredText>& pieces) {
    std::vector<FormattedText> formatted;
    formatted.reserve(pieces.size());
    std::map<std::string, QTextCharFormat> formats;
    for (const ColoredText& piece : pieces) {
        // Each distinct colour is converted once: 1000 pieces in 3 colours take 3 conversions. All
        // of them are done before the widget is touched, so a bad colour raises with nothing
        // appended yet.
        auto known = formats.find(piece.color);
        if (known == formats.end()) {
            known = formats.emplace(piece.color, colorFormat(piece.color)).first;
        }
        formatted.emplace_back(toQString(piece.text), known->second);
    }
    GThread::runOnQtGuiThread([textArea, &formatted] {
        appendAtEnd(static_cast<QTextEdit*>(textArea->getWidget()), formatted);
    });
}

void GTextArea::appendHtml(const std::string& html) {
    GThread::runOnQtGuiThread([this, html] {
        QTextEdit* widget = textEdit();
        // The whole document is written out and parsed again, so the cost grows with the text
        // already there.
        widget->setHtml(widget->toHtml() + toQString(html));
    });
}

void GTextArea::appendText(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] {
        QTextEdit* widget = textEdit();
        widget->moveCursor(QTextCursor::End);
        // The text takes the character format found at the end of the document, unlike
        // appendAtEnd, which passes a format with each piece.
        widget->insertPlainText(toQString(text));
        widget->moveCursor(QTextCursor::End);
    });
}

int GTextArea::getColumns() const {
    // A partly visible column does not count: a width of 100 with cells 8 wide gives 12.5, cut to
    // 12.
    return static_cast<int>(getWidth() / getRowColumnSize().width);
}

std::string GTextArea::getHtml() const {
    return readOnQtGuiThread([this] { return textEdit()->toHtml().toStdString(); });
}

std::string GTextArea::getPlaceholder() const {
    return readOnQtGuiThread([this] { return textEdit()->placeholderText().toStdString(); });
}

GDimension GTextArea::getRowColumnSize() const {
    return readOnQtGuiThread([this] {
        QFontMetrics metrics(textEdit()->font());
        // Qt gives the advance in whole pixels, so measuring ten letters and dividing by 10.0
        // keeps a fraction: 83 pixels make a cell 8.3 wide. The height is the line spacing plus 2,
        // so 15 becomes 17.
        return GDimension(metrics.horizontalAdvance("mmmmmmmmmm") / 10.0,
                          metrics.lineSpacing() + 2);
    });
}

int GTextArea::getRows() const {
    return static_cast<int>(getHeight() / getRowColumnSize().height);
}

std::string GTextArea::getText() const {
    return readOnQtGuiThread([this] { return textEdit()->toPlainText().toStdString(); });
}

bool GTextArea::isContextMenuEnabled() const {
    return _contextMenuEnabled;
}

void GTextArea::setColumns(int columns) {
    require::nonNegative(columns, "GTextArea::setColumns");
    applySize(getRowColumnSize().width * columns, getHeight());
}

void GTextArea::setContextMenuEnabled(bool enabled) {
    // Written without going to the GUI thread, where contextMenuEvent reads it; the field is
    // atomic for that reason.
    _contextMenuEnabled = enabled;
}

void GTextArea::setHtml(const std::string& html) {
    GThread::runOnQtGuiThread([this, html] { textEdit()->setHtml(toQString(html)); });
}

void GTextArea::setPlaceholder(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] { textEdit()->setPlaceholderText(toQString(text)); });
}

void GTextArea::setRows(int rows) {
    require::nonNegative(rows, "GTextArea::setRows");
    applySize(getWidth(), getRowColumnSize().height * rows);
}

void GTextArea::setRowsColumns(int rows, int columns) {
    require::nonNegative2D(rows, columns, "GTextArea::setRowsColumns", "rows", "columns");
    // Read once for both directions. With cells of 8.3 by 17, 5 rows and 20 columns make a widget
    // 166 wide and 85 high.
    GDimension cell = getRowColumnSize();
    applySize(cell.width * columns, cell.height * rows);
}

void GTextArea::applySize(double width, double height) {
    setPreferredSize(width, height);
    setSize(width, height);
}

_Internal_QTextEdit::_Internal_QTextEdit(GTextArea* gtextArea, QWidget* parent)
    : InteractorWidget(gtextArea, "_Internal_QTextEdit", parent) {
    ensureCursorVisible();
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    // With undo off, the document stores no history that would grow with every append.
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextEdit::textChanged, this, &_Internal_QTextEdit::handleTextChange);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &_Internal_QTextEdit::handleScroll);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QTextEdit::~_Internal_QTextEdit() {
    if (GTextArea* area = owner()) {
        area->setTextEdit(nullptr);
    }
}

void _Internal_QTextEdit::handleTextChange() {
    if (!accepts("textchange")) {
        return;
    }
    // The "textchange" listener may let the area go.
    fireOwnerEvent(KEY_EVENT, KEY_TYPED, "textchange");
    // Goes through fireOwnerEvent again and not through an owner pointer kept from before the
    // first event, which could be stale by now.
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "statechange");
}

void _Internal_QTextEdit::handleScroll(int value) {
    if (!accepts("scroll")) {
        return;
    }
    GEvent scroll = ownerEvent(SCROLL_EVENT, SCROLL_SCROLLED, "scroll");
    // The event's y carries the scroll bar's value, not a mouse position.
    scroll.setY(value);
    owner()->fireEvent(scroll);
}

void _Internal_QTextEdit::mousePressEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mousePressEvent"), "event");
    // QTextEdit sees the press only if passToOwner returns true; otherwise the click neither moves
    // the text cursor nor starts a selection. Releases follow the same rule.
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
    // With no owner left to ask, the widget falls back to Qt's standard menu.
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
