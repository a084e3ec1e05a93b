/*
 * Wraps a QTextEdit so that its cursor, selection, scroll position and text can be handled from
 * other threads. The edit and query methods carry a small piece of work to the GUI thread and
 * fetch the widget there through textEdit(). The widget pointer is the shared state: it starts
 * null, setTextEdit fills it and detachTextEdit empties it, so those methods need a widget in
 * place. Listener methods do not touch the widget; they register under event names with the base
 * class.
 */
#include "graphics/gtexteditinteractor.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "graphics/gthread.h"
#include "util/require.h"

namespace tolvanelib {

TextEditInteractor::TextEditInteractor() : _textEdit(nullptr) {}

QTextEdit* TextEditInteractor::textEdit() const {
    return _textEdit;
}

void TextEditInteractor::setTextEdit(QTextEdit* edit) {
    _textEdit = edit;
}

// The exchange takes the pointer and leaves null in one step, so textEdit() and getWidget() return
// null from then on. A second call finds null, the cast of null gives null, and nothing is
// detached twice.
void TextEditInteractor::detachTextEdit() {
    GThread::runOnQtGuiThread([this] {
        if (auto* widget = dynamic_cast<_Internal_QWidget*>(_textEdit.exchange(nullptr))) {
            widget->detach();
        }
    });
}

QWidget* TextEditInteractor::getWidget() const {
    return _textEdit;
}

void TextEditInteractor::setMouseListener(std::function<void(GEvent)> func) {
    setEventListeners({"mousepress", "mouserelease"}, std::move(func));
}

// The same function serves press and release. This form receives no event, so it cannot tell which
// of the two happened.
void TextEditInteractor::setMouseListener(std::function<void()> func) {
    setEventListeners({"mousepress", "mouserelease"}, std::move(func));
}

void TextEditInteractor::clearSelection() {
    GThread::runOnQtGuiThread([this] {
        QTextEdit* edit = textEdit();
        // textCursor() hands out a copy. The widget shows no change until setTextCursor puts the
        // altered copy back.
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
    });
}

void TextEditInteractor::clearText() {
    // Qt's clear() also drops the undo and redo history, so the old text cannot be brought back by
    // undoing.
    GThread::runOnQtGuiThread([this] { textEdit()->clear(); });
}

int TextEditInteractor::getCursorPosition() const {
    return readOnQtGuiThread([this] { return textEdit()->textCursor().position(); });
}

std::string TextEditInteractor::getSelectedText() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = textEdit()->textCursor();
        if (!cursor.hasSelection()) {
            return std::string();
        }
        int start = cursor.selectionStart();
        // The text is cut from toPlainText() because QTextCursor::selectedText() marks paragraph
        // breaks with U+2029 instead of a newline. Start 3 and end 7 give mid(3, 4), the
        // characters 3 to 6.
        return textEdit()->toPlainText().mid(start, cursor.selectionEnd() - start).toStdString();
    });
}

// The end is exclusive: it is the position just after the last selected character. Without a
// selection the result is -1, as for getSelectionStart.
int TextEditInteractor::getSelectionEnd() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = textEdit()->textCursor();
        return cursor.hasSelection() ? cursor.selectionEnd() : -1;
    });
}

int TextEditInteractor::getSelectionLength() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = textEdit()->textCursor();
        // Without a selection both ends equal the cursor position, so the difference is 0 and
        // needs no special case.
        return cursor.selectionEnd() - cursor.selectionStart();
    });
}

int TextEditInteractor::getSelectionStart() const {
    return readOnQtGuiThread([this] {
        QTextCursor cursor = textEdit()->textCursor();
        return cursor.hasSelection() ? cursor.selectionStart() : -1;
    });
}

bool TextEditInteractor::isEditable() const {
    return readOnQtGuiThread([this] { return !textEdit()->isReadOnly(); });
}

bool TextEditInteractor::isLineWrap() const {
    return readOnQtGuiThread([this] { return textEdit()->lineWrapMode() != QTextEdit::NoWrap; });
}

void TextEditInteractor::moveCursorToEnd() {
    GThread::runOnQtGuiThread([this] {
        QTextEdit* edit = textEdit();
        // moveCursor moves the anchor along by default, so an existing selection is dropped.
        edit->moveCursor(QTextCursor::End);
        edit->ensureCursorVisible();
    });
}

void TextEditInteractor::moveCursorToStart() {
    GThread::runOnQtGuiThread([this] {
        QTextEdit* edit = textEdit();
        edit->moveCursor(QTextCursor::Start);
        edit->ensureCursorVisible();
    });
}

void TextEditInteractor::removeTextChangeListener() {
    removeEventListener("textchange");
}

void TextEditInteractor::scrollToBottom() {
    GThread::runOnQtGuiThread([this] {
        QTextEdit* edit = textEdit();
        // Qt lays a long document out in steps and sizes the scroll bar from a guess until it
        // is done: finish the layout and hand its real size to the scroll bar first.
        QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
        // Asking for the last block's rectangle makes Qt lay out everything up to it. The scroll
        // bar's maximum must be read only after this and the signal below.
        layout->blockBoundingRect(edit->document()->lastBlock());
        emit layout->documentSizeChanged(layout->documentSize());
        QScrollBar* scrollBar = edit->verticalScrollBar();
        scrollBar->setValue(scrollBar->maximum());
        scrollBar->setSliderPosition(scrollBar->maximum());
    });
}

void TextEditInteractor::scrollToTop() {
    GThread::runOnQtGuiThread([this] {
        QScrollBar* scrollBar = textEdit()->verticalScrollBar();
        scrollBar->setValue(0);
        scrollBar->setSliderPosition(0);
    });
}

// Both arguments are checked on the calling thread before work goes to the GUI thread. The anchor
// is set at startIndex and the cursor then moves right: select(3, 4) leaves the anchor at 3 and
// the cursor at 7. A length beyond the end of the document stops at the end.
void TextEditInteractor::select(int startIndex, int length) {
    const std::string caller = getType() + "::select";
    require::nonNegative(startIndex, caller, "startIndex");
    require::nonNegative(length, caller, "length");
    GThread::runOnQtGuiThread([this, startIndex, length] {
        QTextEdit* edit = textEdit();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(startIndex);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, length);
        edit->setTextCursor(cursor);
    });
}

void TextEditInteractor::selectAll() {
    GThread::runOnQtGuiThread([this] { textEdit()->selectAll(); });
}

// Both widgets name the text area here, as programs have always seen it.
void TextEditInteractor::setCursorPosition(int index, bool keepAnchor) {
    require::nonNegative(index, "TextArea::setCursorPosition", "index");
    GThread::runOnQtGuiThread([this, index, keepAnchor] {
        QTextEdit* edit = textEdit();
        QTextCursor cursor = edit->textCursor();
        // Keeping the anchor extends a selection: with the anchor at 2, index 6 selects characters
        // 2 to 5. Moving it leaves a bare cursor at index.
        cursor.setPosition(index, keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    });
}

void TextEditInteractor::setEditable(bool value) {
    GThread::runOnQtGuiThread([this, value] { textEdit()->setReadOnly(!value); });
}

void TextEditInteractor::setLineWrap(bool wrap) {
    GThread::runOnQtGuiThread([this, wrap] {
        textEdit()->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    });
}

// Qt decides by the text itself whether it is HTML or plain text.
void TextEditInteractor::setText(const std::string& text) {
    GThread::runOnQtGuiThread([this, text] { textEdit()->setText(QString::fromStdString(text)); });
}

void TextEditInteractor::setTextChangeListener(std::function<void(GEvent)> func) {
    setEventListener("textchange", std::move(func));
}

void TextEditInteractor::setTextChangeListener(std::function<void()> func) {
    setEventListener("textchange", std::move(func));
}

} // namespace tolvanelib
