// The console's keyboard: the shortcuts, and everything else handed to the
// line editor. All of it runs on the GUI thread, inside the text area's key
// and mouse events.
#include "console/consolewindow.h"

#include <QFont>

#include "console/consolelineeditor.h"
#include "graphics/gfont.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"

// ---- keyboard ----

void GConsoleWindow::processKeyPress(GEvent event) {
    // The line editor repairs its input area before the key is acted on, shortcuts included.
    if (!_shutdown) {
        _lineEditor->repairUserInputArea();
    }
    // Comes before the shutdown test, so shortcuts such as copy, save and close still work in a
    // console that has been shut down.
    if (event.isCtrlOrCommandKeyDown() && processCtrlKey(event)) {
        event.ignore();
    }
    if (_shutdown) {
        // The read-only text edit still moves the cursor, selects and copies.
        return;
    }
    // Keeps the remaining modifier combinations away from the line editor, so that Alt with a
    // letter is not typed as input.
    if (event.isCtrlOrCommandKeyDown() || event.isAltKeyDown()) {
        event.ignore();
        return;
    }
    if (event.getKeyCode() == Qt::Key_F1) {
        showAboutDialog();
        event.ignore();
        return;
    }
    _lineEditor->processEditingKey(event);
}

// The shortcuts; returns whether the key was one.
bool GConsoleWindow::processCtrlKey(GEvent& event) {
    int key = event.getKeyCode();
    // The key '3' loads script 3. The result is false although the key was used, so it is the
    // modifier test in processKeyPress that ignores the event, unless the console is shut down.
    if (key >= '1' && key <= '9') {
        loadInputScript(key - '0');
        return false;
    }
    switch (key) {
    case '+':
    // On many layouts plus is Shift with the equals key, so both enlarge the font.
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
        // Command+D also gets this far, but only the Ctrl key itself signals end of input.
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

void GConsoleWindow::changeFontSize(int delta) {
    QFont font = GFont::toQFont(_textArea->getFont());
    int size = font.pointSize() + delta;
    // A step past either limit is dropped, leaving the font as it was; the limits themselves are
    // allowed.
    if (size < MIN_FONT_SIZE || size > MAX_FONT_SIZE) {
        return;
    }
    font.setPointSize(size);
    setFont(GFont::toFontString(font));
}

// ---- the line being typed ----

void GConsoleWindow::processUserInputKey(int key) {
    // The state of the line being typed belongs to the line editor. This method and the ones after
    // it pass straight through, so changes to editing go there.
    _lineEditor->processUserInputKey(key);
}

void GConsoleWindow::processUserInputEnterKey() {
    _lineEditor->processUserInputEnterKey();
}

void GConsoleWindow::processBackspace(int key) {
    _lineEditor->processBackspace(key);
}

void GConsoleWindow::processCommandHistory(int delta) {
    _lineEditor->processCommandHistory(delta);
}

void GConsoleWindow::setUserInput(const std::string& text) {
    _lineEditor->setUserInput(text);
}

void GConsoleWindow::processEof() {
    _lineEditor->processEof();
}

int GConsoleWindow::getUserInputStart() const {
    return _lineEditor->getUserInputStart();
}

bool GConsoleWindow::isWaitingForInput() const {
    return _lineEditor->isWaitingForInput();
}

int GConsoleWindow::getWaitingReads() const {
    return _lineEditor->getWaitingReads();
}

int GConsoleWindow::getUserInputEnd() const {
    return _lineEditor->getUserInputEnd();
}

bool GConsoleWindow::isCursorInUserInputArea() const {
    return _lineEditor->isCursorInUserInputArea();
}

bool GConsoleWindow::isSelectionInUserInputArea() const {
    return _lineEditor->isSelectionInUserInputArea();
}

// ---- clipboard ----

void GConsoleWindow::clipboardCopy() {
    _lineEditor->clipboardCopy();
}

void GConsoleWindow::clipboardCut() {
    // Cutting and pasting change the text, and Qt widgets may be touched only on the GUI thread,
    // so the work is handed to that thread whoever calls.
    GThread::runOnQtGuiThread([this] { _lineEditor->clipboardCut(); });
}

void GConsoleWindow::clipboardPaste() {
    GThread::runOnQtGuiThread([this] { _lineEditor->clipboardPaste(); });
}
