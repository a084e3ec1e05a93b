// The console's keyboard: shortcuts, editing keys, the command history, end
// of input, the clipboard commands and the line being typed. All of it runs
// on the GUI thread, inside the text area's key and mouse events.
#include "console/consolewindow.h"

#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cctype>
#include <iterator>

#include "graphics/gclipboard.h"
#include "graphics/gfont.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"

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

// Only the characters from blank to tilde are typed; a byte above 127 comes
// as a negative value.
bool isTypable(int key) {
    return key > 0 && std::isprint(key);
}

} // namespace

// ---- keyboard ----

void GConsoleWindow::processKeyPress(GEvent event) {
    if (!_shutdown) {
        repairUserInputArea();
    }
    if (event.isCtrlOrCommandKeyDown() && processCtrlKey(event)) {
        event.ignore();
    }
    if (_shutdown) {
        // The read-only text edit still moves the cursor, selects and copies.
        return;
    }
    if (event.isCtrlOrCommandKeyDown() || event.isAltKeyDown()) {
        event.ignore();
        return;
    }
    processEditingKey(event);
}

// The shortcuts; returns whether the key was one.
bool GConsoleWindow::processCtrlKey(GEvent& event) {
    int key = event.getKeyCode();
    if (key >= '1' && key <= '9') {
        loadInputScript(key - '0');
        return false;
    }
    switch (key) {
    case '+':
    case '=':
        changeFontSize(1);
        return true;
    case '-':
        changeFontSize(-1);
        return true;
    case '0':
        setFont(DEFAULT_FONT_FAMILY + "-" + std::to_string(DEFAULT_FONT_SIZE));
        return true;
    case Qt::Key_Insert:
    case 'C':
        clipboardCopy();
        return true;
    case 'D':
        if (!event.isCtrlKeyDown()) {
            return false;
        }
        processEof();
        return true;
    case 'L':
        clearConsole();
        return true;
    case 'Q':
    case 'W':
        close();
        return true;
    case 'S':
        if (event.isShiftKeyDown()) {
            saveAs("");
        } else {
            save();
        }
        return true;
    case 'V':
        clipboardPaste();
        return true;
    case 'X':
        clipboardCut();
        return true;
    default:
        return false;
    }
}

void GConsoleWindow::processEditingKey(GEvent& event) {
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
        if (!_waitingForInput) {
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
    case Qt::Key_F1:
        showAboutDialog();
        break;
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
        processUserInputKey(event.getKeyChar());
        break;
    }
    event.ignore();
}

void GConsoleWindow::moveCursorInUserInputArea(int position, bool shift) {
    if (position < 0) {
        _textArea->moveCursorToEnd();
        return;
    }
    _textArea->setCursorPosition(position, shift && isCursorInUserInputArea());
}

void GConsoleWindow::changeFontSize(int delta) {
    QFont font = GFont::toQFont(_textArea->getFont());
    int size = font.pointSize() + delta;
    if (size < MIN_FONT_SIZE || size > MAX_FONT_SIZE) {
        return;
    }
    font.setPointSize(size);
    setFont(GFont::toFontString(font));
}

// ---- the line being typed ----

void GConsoleWindow::processUserInputKey(int key) {
    if (isTypable(key)) {
        typeUserInput(std::string(1, static_cast<char>(key)));
    }
}

// Types a run of printable characters as one edit, so that pasting a long
// line does not lay its paragraph out again for every character.
void GConsoleWindow::typeUserInput(const std::string& text) {
    if (_shutdown || text.empty()) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    if (!ALLOW_RICH_INPUT_EDITING || !isCursorInUserInputArea() || _userInput.empty()) {
        int end = documentLength();
        bool startsLine = _userInput.empty();
        _userInput += text;
        _textArea->appendFormattedText(text, getUserInputColor(), BOLD_FONT);
        if (startsLine) {
            _userInputStart = QTextCursor(textEdit()->document());
            _userInputStart.setPosition(end);
        }
        return;
    }
    QTextEdit* edit = textEdit();
    QTextCursor cursor = edit->textCursor();
    int start = getUserInputStart();
    int a = cursor.selectionStart() - start;
    int b = cursor.selectionEnd() - start;
    cursor.beginEditBlock();
    if (a < b && a >= 0 && b <= static_cast<int>(_userInput.size())) {
        cursor.removeSelectedText();
        _userInput.erase(a, b - a);
    }
    // A selection reaching into the output must not be replaced.
    cursor.clearSelection();
    int offset = cursor.position() - start;
    cursor.insertText(QString::fromStdString(text), userInputFormat());
    cursor.endEditBlock();
    if (offset == 0) {
        // Text inserted at the start of the line pushed the start along.
        _userInputStart.setPosition(start);
    }
    edit->setTextCursor(cursor);
    _userInput.insert(offset, text);
}

void GConsoleWindow::processUserInputEnterKey() {
    if (_shutdown) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    {
        std::lock_guard<std::shared_mutex> queueLocker(_queueLock);
        _typedLines.enqueue(_userInput);
        _history.add(_userInput);
        _historyIndex = _history.size();
    }
    {
        std::lock_guard<std::mutex> outputLocker(_outputMutex);
        _allOutput << _userInput << '\n';
    }
    _userInput.clear();
    _textArea->appendFormattedText("\n", getUserInputColor(), "");
}

void GConsoleWindow::processBackspace(int key) {
    if (_shutdown || !_waitingForInput) {
        return;
    }
    std::lock_guard<std::shared_mutex> locker(_inputLock);
    if (_userInput.empty()) {
        return;
    }
    bool isBackspace = key == KEY_BACKSPACE;
    QTextCursor cursor = textEdit()->textCursor();
    cursor.clearSelection();
    int position = cursor.position();
    int start = getUserInputStart();
    int length = static_cast<int>(_userInput.size());
    int index = length - 1;
    int limit = isBackspace ? start + length : start + length - 1;
    if (position < start || position >= limit) {
        cursor.setPosition(start + length);
    } else {
        index = isBackspace ? position - start - 1 : position - start;
    }
    if (index < 0 || index >= length) {
        return;
    }
    if (isBackspace || index == length - 1) {
        cursor.deletePreviousChar();
    } else {
        cursor.deleteChar();
    }
    _userInput.erase(index, 1);
}

void GConsoleWindow::processCommandHistory(int delta) {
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

void GConsoleWindow::setUserInput(const std::string& text) {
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
    std::string typable;
    std::copy_if(text.begin(), text.end(), std::back_inserter(typable), isTypable);
    typeUserInput(typable);
}

// Only a flag: the reading thread ends its read and sets the stream's state itself.
void GConsoleWindow::processEof() {
    if (!_shutdown && _userInput.empty()) {
        _endOfInput = true;
    }
}

// ---- clipboard ----

void GConsoleWindow::clipboardCopy() {
    std::string text = _textArea->getSelectedText();
    if (!text.empty()) {
        GClipboard::set(text);
    }
}

void GConsoleWindow::clipboardCut() {
    GThread::runOnQtGuiThread([this] {
        if (_shutdown || !_waitingForInput) {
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
            _userInput.erase(selectionStart - getUserInputStart(), selectionEnd - selectionStart);
            QTextEdit* edit = textEdit();
            QTextCursor cursor = edit->textCursor();
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.endEditBlock();
            edit->setTextCursor(cursor);
        }
        GClipboard::set(text);
    });
}

void GConsoleWindow::clipboardPaste() {
    GThread::runOnQtGuiThread([this] {
        if (_shutdown) {
            return;
        }
        repairUserInputArea();
        _textArea->clearSelection();
        if (!isCursorInUserInputArea()) {
            _textArea->moveCursorToEnd();
        }
        std::string run;
        for (char ch : GClipboard::get()) {
            if (ch == '\n') {
                typeUserInput(run);
                run.clear();
                processUserInputEnterKey();
            } else if (isTypable(ch)) {
                run += ch;
            }
        }
        typeUserInput(run);
    });
}

// ---- the user-input area ----

int GConsoleWindow::getUserInputStart() const {
    if (!_userInput.empty()) {
        return _userInputStart.position();
    }
    return _waitingForInput ? documentLength() : -1;
}

int GConsoleWindow::getUserInputEnd() const {
    if (!_userInput.empty()) {
        return _userInputStart.position() + static_cast<int>(_userInput.size());
    }
    return _waitingForInput ? documentLength() : -1;
}

bool GConsoleWindow::isCursorInUserInputArea() const {
    int position = _textArea->getCursorPosition();
    return _waitingForInput && getUserInputStart() <= position && position <= getUserInputEnd();
}

bool GConsoleWindow::isSelectionInUserInputArea() const {
    int start = getUserInputStart();
    int end = getUserInputEnd();
    return start >= 0 && end >= 0 && _textArea->getSelectionStart() >= start &&
           _textArea->getSelectionEnd() <= end;
}

// Whether a key that the text edit handles itself would land in the typed line.
bool GConsoleWindow::keyCouldEditUserInput() const {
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
void GConsoleWindow::repairUserInputArea() {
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
    _textArea->appendFormattedText(_userInput, getUserInputColor(), BOLD_FONT);
    _userInputStart = QTextCursor(document);
    _userInputStart.setPosition(end);
}
