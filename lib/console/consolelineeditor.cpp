#include "console/consolelineeditor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <mutex>
#include <utility>

#include "console/consolelinelimit.h"
#include "console/consolewindow.h"
#include "graphics/gclipboard.h"
#include "graphics/gcolor.h"
#include "graphics/gevent.h"
#include "graphics/gtextarea.h"

namespace {

const std::string BOLD_FONT = "*-*-Bold";

const int KEY_BACKSPACE = 8;
const int KEY_TAB = 9;
const int KEY_ENTER = 10;
const int KEY_CLEAR = 12;
const int KEY_RETURN = 13;
const int KEY_PAUSE = 19;
const int KEY_CAPS_LOCK = 20;
const int KEY_ESCAPE = 27;
const int KEY_DELETE = 127;

// The two characters the text document takes for the start and the end of a
// frame, and so shows as line breaks.
const uint FRAME_START_MARK = 0xFDD0;
const uint FRAME_END_MARK = 0xFDD1;

// Every printable character of any script is typed; control characters and
// line breaks are not, nor half of a surrogate pair.
bool isTypable(uint code) {
    if (code > QChar::LastValidCodePoint || code == FRAME_START_MARK || code == FRAME_END_MARK) {
        return false;
    }
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

QString typableText(const QString& text) {
    QVector<uint> kept = text.toUcs4();
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](uint code) { return !isTypable(code); }),
               kept.end());
    return QString::fromUcs4(kept.constData(), kept.size());
}

// The text a key press types: the Qt event's own, in any script. A copy of
// the event that lost it types its key character.
QString keyText(const GEvent& event) {
    if (auto* key = dynamic_cast<QKeyEvent*>(event.getInternalEvent())) {
        return key->text();
    }
    char keyChar = event.getKeyChar();
    return keyChar > 0 ? QString(QChar(keyChar)) : QString();
}

// Positions in the typed line count the document's characters, as QString
// does; these two find where one character ends or begins.
int previousCharacterStart(const QString& line, int index) {
    if (index >= 2 && line.at(index - 1).isLowSurrogate() && line.at(index - 2).isHighSurrogate()) {
        return index - 2;
    }
    return index - 1;
}

// A whole cluster (a letter with its accents), as the text edit's cursor steps over it.
int nextCharacterEnd(const QString& line, int index) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    finder.setPosition(index);
    int end = finder.toNextBoundary();
    return end < 0 ? line.size() : end;
}

// Text an input method commits (composed characters, other scripts) is typed
// like keys; the text edit still shows the composition while it goes on.
class InputMethodCommits : public QObject {
public:
    InputMethodCommits(tolvanelib::ConsoleLineEditor* editor, QObject* parent)
        : QObject(parent), _editor(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QTextEdit*>(watched);
        if (!edit || event->type() != QEvent::InputMethod) {
            return false;
        }
        auto* input = static_cast<QInputMethodEvent*>(event);
        QString committed = input->commitString();
        input->setCommitString(QString());
        for (uint code : committed.toUcs4()) {
            _editor->processUserInputKey(static_cast<int>(code));
        }
        // The text edit would remove a selection when a composition starts.
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
        return false;
    }

private:
    tolvanelib::ConsoleLineEditor* _editor;
};

} // namespace

namespace tolvanelib {

QTextCharFormat outputFormat(const std::string& color, bool bold) {
    QTextCharFormat format;
    if (!color.empty()) {
        format.setForeground(QBrush(QColor(GColor::convertColorToRGB(color))));
    }
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

ConsoleLineEditor::ConsoleLineEditor(GTextArea* textArea, const std::atomic<bool>& shutdown,
                                     std::function<std::string()> getUserInputColor,
                                     std::function<void(const std::string&)> enterLine)
    : _textArea(textArea), _shutdown(shutdown), _getUserInputColor(std::move(getUserInputColor)),
      _enterLine(std::move(enterLine)), _waitingReads(0), _endsOfInput(0),
      _endOfInputPending(false), _historyIndex(-1) {
    _inputMethodFilter = new InputMethodCommits(this, textEdit());
    textEdit()->installEventFilter(_inputMethodFilter);
}

ConsoleLineEditor::~ConsoleLineEditor() {
    delete _inputMethodFilter;
}

// ---- the reading threads' count and end of input ----

// A Ctrl+D that no read has taken yet is this read's: its mark is already passed.
unsigned ConsoleLineEditor::addWaitingRead() {
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    _waitingReads++;
    unsigned mark = _endsOfInput;
    if (_endOfInputPending) {
        _endOfInputPending = false;
        _endsOfInput++;
    }
    return mark;
}

void ConsoleLineEditor::removeWaitingRead() {
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    _waitingReads--;
}

bool ConsoleLineEditor::isWaitingForInput() const {
    return _waitingReads > 0;
}

int ConsoleLineEditor::getWaitingReads() const {
    return _waitingReads;
}

bool ConsoleLineEditor::hasEndOfInput(unsigned mark) const {
    return _endsOfInput != mark;
}

// ---- editing keys ----

void ConsoleLineEditor::processEditingKey(GEvent& event) {
    bool shift = event.isShiftKeyDown();
    switch (event.getKeyCode()) {
    case KEY_BACKSPACE:
        processBackspace(KEY_BACKSPACE);
        break;
    case KEY_TAB:
        // A tab typed into the text edit may go into the output, never into
        // the typed line, whose characters must match the program's.
        if (!keyCouldEditUserInput()) {
            return;
        }
        break;
    case KEY_ENTER:
    case KEY_RETURN:
        processUserInputEnterKey();
        break;
    case KEY_DELETE:
        if (shift) {
            clipboardCut();
        } else {
            processBackspace(KEY_DELETE);
        }
        break;
    case Qt::Key_Insert:
        if (shift) {
            clipboardPaste();
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!isWaitingForInput()) {
            return;
        }
        moveCursorInUserInputArea(
            event.getKeyCode() == Qt::Key_Home ? getUserInputStart() : getUserInputEnd(), shift);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        int position = _textArea->getCursorPosition();
        bool atEdge = event.getKeyCode() == Qt::Key_Left ? position <= getUserInputStart()
                                                         : position >= getUserInputEnd();
        if (!isCursorInUserInputArea() || !atEdge) {
            return;
        }
        if (!shift) {
            _textArea->clearSelection();
        }
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!isCursorInUserInputArea()) {
            return;
        }
        processCommandHistory(event.getKeyCode() == Qt::Key_Up ? -1 : 1);
        break;
    case KEY_CLEAR:
    case KEY_PAUSE:
    case KEY_CAPS_LOCK:
    case KEY_ESCAPE:
    case Qt::Key_Print:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Menu:
        return;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
    case Qt::Key_Help:
        break;
    default:
        typeUserInput(typableText(keyText(event)));
        break;
    }
    event.ignore();
}

void ConsoleLineEditor::moveCursorInUserInputArea(int position, bool shift) {
    if (position < 0) {
        _textArea->moveCursorToEnd();
        return;
    }
    _textArea->setCursorPosition(position, shift && isCursorInUserInputArea());
}

// ---- the line being typed ----

void ConsoleLineEditor::processUserInputKey(int key) {
    uint code = static_cast<uint>(key);
    if (key > 0 && isTypable(code)) {
        typeUserInput(QString::fromUcs4(&code, 1));
    }
}

// Types a run of printable characters as one edit, so that pasting a long
// line does not lay its paragraph out again for every character.
void ConsoleLineEditor::typeUserInput(const QString& text) {
    if (_shutdown || text.isEmpty()) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    if (!GConsoleWindow::ALLOW_RICH_INPUT_EDITING || !isCursorInUserInputArea() ||
        _userInput.empty()) {
        int end = documentLength();
        bool startsLine = _userInput.empty();
        std::string utf8 = text.toStdString();
        _userInput += utf8;
        _textArea->appendFormattedText(utf8, _getUserInputColor(), BOLD_FONT);
        if (startsLine) {
            _userInputStart = QTextCursor(textEdit()->document());
            _userInputStart.setPosition(end);
        }
        return;
    }
    QTextEdit* edit = textEdit();
    QTextCursor cursor = edit->textCursor();
    QString line = typedLine();
    int start = getUserInputStart();
    int a = cursor.selectionStart() - start;
    int b = cursor.selectionEnd() - start;
    cursor.beginEditBlock();
    if (a < b && a >= 0 && b <= line.size()) {
        cursor.removeSelectedText();
        line.remove(a, b - a);
    }
    // A selection reaching into the output must not be replaced.
    cursor.clearSelection();
    int offset = cursor.position() - start;
    cursor.insertText(text, userInputFormat());
    cursor.endEditBlock();
    if (offset == 0) {
        // Text inserted at the start of the line pushed the start along.
        _userInputStart.setPosition(start);
    }
    edit->setTextCursor(cursor);
    line.insert(offset, text);
    _userInput = line.toStdString();
}

void ConsoleLineEditor::processUserInputEnterKey() {
    if (_shutdown) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    _history.add(_userInput);
    _historyIndex = _history.size();
    _enterLine(_userInput);
    _userInput.clear();
    _textArea->appendFormattedText("\n", _getUserInputColor(), "");
    limitDocumentLines(textEdit()->document(), GConsoleWindow::MAX_VISIBLE_LINES);
}

// Backspace takes the character before the cursor, Delete the one after it;
// with the cursor outside the typed line, or at its end, either takes the
// last one. A line typed ahead while no read waits is edited the same way.
void ConsoleLineEditor::processBackspace(int key) {
    if (_shutdown) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    if (_userInput.empty()) {
        return;
    }
    bool isBackspace = key == KEY_BACKSPACE;
    QString line = typedLine();
    int length = line.size();
    int lastStart = previousCharacterStart(line, length);
    int offset = textEdit()->textCursor().position() - getUserInputStart();
    int from = lastStart;
    int to = length;
    if (offset >= 0 && offset < (isBackspace ? length : lastStart)) {
        from = isBackspace ? previousCharacterStart(line, offset) : offset;
        to = isBackspace ? offset : nextCharacterEnd(line, offset);
    }
    if (from < 0) {
        return;
    }
    QTextCursor cursor(textEdit()->document());
    cursor.setPosition(getUserInputStart() + from);
    cursor.setPosition(getUserInputStart() + to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    line.remove(from, to - from);
    _userInput = line.toStdString();
}

void ConsoleLineEditor::processCommandHistory(int delta) {
    if (_shutdown) {
        return;
    }
    std::string text;
    {
        std::lock_guard<std::shared_mutex> locker(_inputLock);
        _historyIndex = std::min(std::max(_historyIndex + delta, -1), _history.size());
        if (_historyIndex >= 0 && _historyIndex < _history.size()) {
            text = _history[_historyIndex];
        }
    }
    setUserInput(text);
}

void ConsoleLineEditor::setUserInput(const std::string& text) {
    if (_shutdown) {
        return;
    }
    {
        std::lock_guard<std::shared_mutex> locker(_inputLock);
        if (!_userInput.empty()) {
            QTextEdit* edit = textEdit();
            QTextCursor cursor = edit->textCursor();
            cursor.beginEditBlock();
            cursor.setPosition(getUserInputStart());
            cursor.setPosition(getUserInputEnd(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.endEditBlock();
            edit->setTextCursor(cursor);
        }
        _userInput.clear();
    }
    typeUserInput(typableText(QString::fromStdString(text)));
}

// Only a count: each reading thread ends its read and sets the stream's state itself.
void ConsoleLineEditor::processEof() {
    if (_shutdown || !_userInput.empty()) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    if (_waitingReads > 0) {
        _endsOfInput++;
    } else {
        _endOfInputPending = true;
    }
}

// ---- clipboard ----

void ConsoleLineEditor::clipboardCopy() {
    std::string text = _textArea->getSelectedText();
    if (!text.empty()) {
        GClipboard::set(text);
    }
}

void ConsoleLineEditor::clipboardCut() {
    if (_shutdown || !isWaitingForInput()) {
        return;
    }
    repairUserInputArea();
    int selectionStart = _textArea->getSelectionStart();
    int selectionEnd = _textArea->getSelectionEnd();
    if (selectionStart >= selectionEnd || !isSelectionInUserInputArea() || _userInput.empty()) {
        return;
    }
    std::string text = _textArea->getSelectedText();
    {
        std::lock_guard<std::shared_mutex> locker(_inputLock);
        QString line = typedLine();
        line.remove(selectionStart - getUserInputStart(), selectionEnd - selectionStart);
        _userInput = line.toStdString();
        QTextEdit* edit = textEdit();
        QTextCursor cursor = edit->textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.endEditBlock();
        edit->setTextCursor(cursor);
    }
    GClipboard::set(text);
}

void ConsoleLineEditor::clipboardPaste() {
    if (_shutdown) {
        return;
    }
    repairUserInputArea();
    _textArea->clearSelection();
    if (!isCursorInUserInputArea()) {
        _textArea->moveCursorToEnd();
    }
    QString text = QString::fromStdString(GClipboard::get());
    text.remove('\r');
    QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); i++) {
        if (i > 0) {
            processUserInputEnterKey();
        }
        typeUserInput(typableText(lines[i]));
    }
}

// ---- output and the user-input area ----

void ConsoleLineEditor::insertOutput(std::string_view text, const std::string& color, bool bold) {
    repairUserInputArea();
    insertOutputInEdit(QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                       outputFormat(color, bold));
    limitDocumentLines(textEdit()->document(), GConsoleWindow::MAX_VISIBLE_LINES);
}

void ConsoleLineEditor::insertOutputInEdit(const QString& text, const QTextCharFormat& format) {
    QTextCursor cursor(textEdit()->document());
    if (_userInput.empty()) {
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.setPosition(_userInputStart.position());
    }
    cursor.insertText(text, format);
}

std::string ConsoleLineEditor::getUserInput() const {
    return _userInput;
}

int ConsoleLineEditor::getUserInputStart() const {
    if (!_userInput.empty()) {
        return _userInputStart.position();
    }
    return isWaitingForInput() ? documentLength() : -1;
}

int ConsoleLineEditor::getUserInputEnd() const {
    if (!_userInput.empty()) {
        return _userInputStart.position() + typedLine().size();
    }
    return isWaitingForInput() ? documentLength() : -1;
}

bool ConsoleLineEditor::isCursorInUserInputArea() const {
    int position = _textArea->getCursorPosition();
    return isWaitingForInput() && getUserInputStart() <= position && position <= getUserInputEnd();
}

bool ConsoleLineEditor::isSelectionInUserInputArea() const {
    int start = getUserInputStart();
    int end = getUserInputEnd();
    return start >= 0 && end >= 0 && _textArea->getSelectionStart() >= start &&
           _textArea->getSelectionEnd() <= end;
}

// Whether a key that the text edit handles itself would land in the typed line.
bool ConsoleLineEditor::keyCouldEditUserInput() const {
    if (_userInput.empty()) {
        return false;
    }
    QTextCursor cursor = textEdit()->textCursor();
    return std::max(cursor.position(), cursor.anchor()) > _userInputStart.position();
}

// The typed line is always the last run of the document. When something
// outside the console's own editing took it away (clearing the text, a
// drop), it is shown again at the end, so that what the screen shows stays
// what the program will receive.
void ConsoleLineEditor::repairUserInputArea() {
    if (_userInput.empty()) {
        return;
    }
    QTextDocument* document = textEdit()->document();
    QString typed = QString::fromStdString(_userInput);
    int start = _userInputStart.position();
    if (_userInputStart.document() == document && start + typed.size() == documentLength()) {
        QTextCursor shown(document);
        shown.setPosition(start);
        shown.setPosition(start + typed.size(), QTextCursor::KeepAnchor);
        if (shown.selectedText() == typed) {
            return;
        }
    }
    int end = documentLength();
    _textArea->appendFormattedText(_userInput, _getUserInputColor(), BOLD_FONT);
    _userInputStart = QTextCursor(document);
    _userInputStart.setPosition(end);
}

QString ConsoleLineEditor::typedLine() const {
    return QString::fromStdString(_userInput);
}

int ConsoleLineEditor::documentLength() const {
    return textEdit()->document()->characterCount() - 1;
}

QTextEdit* ConsoleLineEditor::textEdit() const {
    return qobject_cast<QTextEdit*>(_textArea->getWidget());
}

QTextCharFormat ConsoleLineEditor::userInputFormat() const {
    return outputFormat(_getUserInputColor(), true);
}

} // namespace tolvanelib
