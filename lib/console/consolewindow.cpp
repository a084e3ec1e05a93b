#include "console/consolewindow.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "console/console.h"
#include "graphics/gclipboard.h"
#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "system/os.h"
#include "util/strlib.h"

namespace {

const std::string BOLD_FONT = "*-*-Bold";
const int READ_POLL_MS = 20;
const int REPAINT_INTERVAL_MS = 16;

const int KEY_BACKSPACE = 8;
const int KEY_TAB = 9;
const int KEY_ENTER = 10;
const int KEY_CLEAR = 12;
const int KEY_RETURN = 13;
const int KEY_PAUSE = 19;
const int KEY_CAPS_LOCK = 20;
const int KEY_ESCAPE = 27;
const int KEY_DELETE = 127;

QTextCharFormat textFormat(const std::string& color, bool bold) {
    QTextCharFormat format;
    if (!color.empty()) {
        format.setForeground(QBrush(QColor(GColor::convertColorToRGB(color))));
    }
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Only the characters from blank to tilde are typed; a byte above 127 comes
// as a negative value.
bool isTypable(int key) {
    return key > 0 && std::isprint(key);
}

// Marks the calling thread as inside an append of output, under _outputMutex.
class AppendingOutput {
public:
    AppendingOutput() { depth()++; }
    ~AppendingOutput() { depth()--; }
    AppendingOutput(const AppendingOutput&) = delete;
    AppendingOutput& operator=(const AppendingOutput&) = delete;

    static bool onThisThread() { return depth() > 0; }

private:
    static int& depth() {
        thread_local int count = 0;
        return count;
    }
};

bool studentThreadIsRunning() {
    return GThread::studentThreadExists() && GThread::getStudentThread()->isRunning();
}

// Writes output to the process's own stdio stream, keeping its order with the
// other stream.
void echoToRealStream(const std::string& text, bool isStderr) {
    FILE* own = isStderr ? stderr : stdout;
    FILE* other = isStderr ? stdout : stderr;
    std::fflush(other);
    std::fflush(own);
    std::fwrite(text.data(), 1, text.size(), own);
    if (text.find('\n') != std::string::npos) {
        std::fflush(own);
        std::fflush(other);
    }
}

} // namespace

const std::string GConsoleWindow::CONFIG_FILE_NAME = "vum-jar-settings.txt";
const std::string GConsoleWindow::DEFAULT_FONT_FAMILY = "Monospace";
const std::string GConsoleWindow::DEFAULT_FONT_WEIGHT = "";
const std::string GConsoleWindow::DEFAULT_ERROR_COLOR = "#cc0000";
const std::string GConsoleWindow::DEFAULT_ERROR_COLOR_DARK_MODE = "#f47862";
const std::string GConsoleWindow::DEFAULT_USER_INPUT_COLOR = "#0000cc";
const std::string GConsoleWindow::DEFAULT_USER_INPUT_COLOR_DARK_MODE = "#2c90e5";
const double GConsoleWindow::DEFAULT_WIDTH = 900;
const double GConsoleWindow::DEFAULT_HEIGHT = 550;
const double GConsoleWindow::DEFAULT_X = 10;
const double GConsoleWindow::DEFAULT_Y = 40;
const int GConsoleWindow::DEFAULT_FONT_SIZE = 12;
const int GConsoleWindow::MIN_FONT_SIZE = 4;
const int GConsoleWindow::MAX_FONT_SIZE = 255;
const bool GConsoleWindow::ALLOW_RICH_INPUT_EDITING = true;

std::atomic<GConsoleWindow*> GConsoleWindow::_instance(nullptr);
bool GConsoleWindow::_consoleEnabled = false;

// ---- the single instance ----

GConsoleWindow* GConsoleWindow::instance() {
    if (!_instance) {
        GThread::runOnQtGuiThread([] {
            if (_instance) {
                return;
            }
            QtGui::instance()->initializeQt();
            new GConsoleWindow();
            setConsolePropertiesQt();
        });
    }
    return _instance;
}

bool GConsoleWindow::isInitialized() {
    return _instance != nullptr;
}

bool GConsoleWindow::consoleEnabled() {
    return _consoleEnabled;
}

void GConsoleWindow::setConsoleEnabled(bool enabled) {
    _consoleEnabled = enabled;
}

std::string GConsoleWindow::getDefaultFont() {
    std::string font = OS::isMac() ? "Courier New-13"
                                   : DEFAULT_FONT_FAMILY + "-" + std::to_string(DEFAULT_FONT_SIZE);
    if (!DEFAULT_FONT_WEIGHT.empty()) {
        font += "-" + DEFAULT_FONT_WEIGHT;
    }
    return font;
}

// ---- construction ----

GConsoleWindow::GConsoleWindow()
    : GWindow(false), _textArea(nullptr), _clearEnabled(true), _echo(false), _locationSaved(false),
      _locked(false), _waitingForInput(false), _shutdown(false), _endOfInput(false),
      _historyIndex(-1), _consoleBuf(nullptr), _errorBuf(nullptr), _savedCinBuf(nullptr),
      _savedCoutBuf(nullptr), _savedCerrBuf(nullptr) {
    // Published at once, so that output written while the window is still
    // being built (loading the settings) reaches this window instead of
    // making a second one.
    _instance = this;
    _initMenuBar();
    _initWidgets();
    _initStreams();
    loadConfiguration();
}

GConsoleWindow::~GConsoleWindow() {
    // The buffers outlive the window; the streams may still point at them.
    _consoleBuf = nullptr;
    _errorBuf = nullptr;
    _savedCinBuf = nullptr;
    _savedCoutBuf = nullptr;
    _savedCerrBuf = nullptr;
}

void GConsoleWindow::_initWidgets() {
    _textArea = new GTextArea("");
    _outputColor = _textArea->getColor();
    _textArea->setBackground(GWindow::getDefaultInteractorBackgroundColorInt());
    _textArea->setForeground(GWindow::getDefaultInteractorTextColorInt());
    _textArea->setContextMenuEnabled(false);
    _textArea->setLineWrap(true);
    _textArea->setFont(getDefaultFont());
    textEdit()->setTabChangesFocus(false);
    _textArea->setKeyListener([this](GEvent event) {
        if (event.getEventType() == KEY_PRESSED) {
            processKeyPress(event);
        } else {
            event.ignore();
        }
    });
    // Right and middle presses and all releases never reach the text edit.
    _textArea->setMouseListener([](GEvent event) {
        if (event.getButton() > 1 || event.getEventType() == MOUSE_RELEASED) {
            event.ignore();
        }
    });
    addToRegion(_textArea, "Center");
    setWindowListener([this](GEvent event) {
        if (event.getEventType() == WINDOW_CLOSING) {
            shutdown("Close");
        }
    });
    setTitle(QCoreApplication::applicationName().toStdString() + " Console");
    setCloseOperation(CLOSE_HIDE);
    setLocation(DEFAULT_X, DEFAULT_Y);
    setSize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    setVisible(true);
}

// Standard error keeps stdio's unbuffered mode, so that the program's own
// fprintf(stderr, ...) messages are never held back.
void GConsoleWindow::_initStreams() {
    std::ios_base::sync_with_stdio(false);
    _consoleBuf = new tolvanelib::qtgui::ConsoleStreambufQt(false);
    _errorBuf = new tolvanelib::qtgui::ConsoleStreambufQt(true);
    _savedCinBuf = std::cin.rdbuf(_consoleBuf);
    _savedCoutBuf = std::cout.rdbuf(_consoleBuf);
    _savedCerrBuf = std::cerr.rdbuf(_errorBuf);
}

// ---- output ----

void GConsoleWindow::print(const std::string& text, bool isStderr) {
    if (_echo) {
        echoToRealStream(text, isStderr);
    }
    if (!textAreaTakesOutput()) {
        if (!_echo) {
            echoToRealStream(text, isStderr);
        }
        return;
    }
    std::string shown = text;
    stringReplaceInPlace(shown, "\r\n", "\n");
    stringReplaceInPlace(shown, "\r", "\n");
    GThread::runOnQtGuiThread([this, &shown, isStderr] {
        QMutexLocker locker(&_outputMutex);
        AppendingOutput appending;
        _allOutput << shown;
        if (!_textArea) {
            return;
        }
        _textArea->setEventsEnabled(false);
        holdRepaints();
        appendOutput(shown, isStderr ? getErrorColor() : getOutputColor(), false);
        _textArea->moveCursorToEnd();
        _textArea->scrollToBottom();
        _textArea->setEventsEnabled(true);
    });
}

// Text that reaches the console while this thread is appending output (a
// crash report raised inside the append) or while the GUI thread ends the
// process goes to the real stream only: the text area is out of reach then.
bool GConsoleWindow::textAreaTakesOutput() const {
    if (AppendingOutput::onThisThread()) {
        return false;
    }
    return !(QtGui::exitHasBegun() && GThread::iAmRunningOnTheQtGuiThread());
}

void GConsoleWindow::println(bool isStderr) {
    print("\n", isStderr);
}

void GConsoleWindow::println(const std::string& text, bool isStderr) {
    print(text + "\n", isStderr);
}

// Output goes before a line that is being typed, so that the typed line stays
// in one piece at the end of the document.
void GConsoleWindow::appendOutput(const std::string& text, const std::string& color, bool bold) {
    QTextCursor cursor(textEdit()->document());
    if (_userInput.empty()) {
        cursor.movePosition(QTextCursor::End);
    } else {
        repairUserInputArea();
        cursor.setPosition(_userInputStart.position());
    }
    cursor.insertText(QString::fromStdString(text), textFormat(color, bold));
}

// The text is in the document when print returns; painting it waits for the
// next frame, so that a burst of output is painted a frame at a time instead
// of once for every piece.
void GConsoleWindow::holdRepaints() {
    QTextEdit* edit = textEdit();
    if (!edit->updatesEnabled()) {
        return;
    }
    edit->setUpdatesEnabled(false);
    QTimer::singleShot(REPAINT_INTERVAL_MS, edit, [edit] { edit->setUpdatesEnabled(true); });
}

std::string GConsoleWindow::getAllOutput() const {
    QMutexLocker locker(&_outputMutex);
    return _allOutput.str();
}

// ---- input ----

std::string GConsoleWindow::readLine() {
    if (_shutdown) {
        return "";
    }
    _textArea->moveCursorToEnd();
    _textArea->scrollToBottom();
    toFront();
    _textArea->requestFocus();
    {
        QWriteLocker locker(&_inputLock);
        _waitingForInput = true;
    }
    std::string line;
    while (!_shutdown && !std::cin.eof() && !_endOfInput) {
        bool fromScript = false;
        bool taken = false;
        {
            QWriteLocker locker(&_queueLock);
            if (!_scriptLines.isEmpty()) {
                line = _scriptLines.dequeue();
                fromScript = taken = true;
            } else if (!_typedLines.isEmpty()) {
                line = _typedLines.dequeue();
                taken = true;
            }
        }
        if (fromScript) {
            GThread::runOnQtGuiThreadAsync([this, line] {
                QMutexLocker locker(&_outputMutex);
                _allOutput << line << '\n';
                appendOutput(line + "\n", getUserInputColor(), true);
            });
        }
        if (taken) {
            break;
        }
        GWindow::sleep(READ_POLL_MS);
    }
    {
        QWriteLocker locker(&_inputLock);
        _waitingForInput = false;
    }
    _textArea->scrollToBottom();
    if (_echo) {
        std::fprintf(stdout, "%s\n", line.c_str());
    }
    return line;
}

bool GConsoleWindow::hasInputScript() const {
    QReadLocker locker(&_queueLock);
    return !_scriptLines.isEmpty();
}

// ---- colours, font and size ----

std::string GConsoleWindow::getErrorColor() const {
    if (!_errorColor.empty()) {
        return _errorColor;
    }
    return GWindow::isDarkMode() ? DEFAULT_ERROR_COLOR_DARK_MODE : DEFAULT_ERROR_COLOR;
}

std::string GConsoleWindow::getUserInputColor() const {
    if (!_userInputColor.empty()) {
        return _userInputColor;
    }
    return GWindow::isDarkMode() ? DEFAULT_USER_INPUT_COLOR_DARK_MODE : DEFAULT_USER_INPUT_COLOR;
}

std::string GConsoleWindow::getOutputColor() const {
    if (!_outputColor.empty()) {
        return _outputColor;
    }
    return GWindow::getDefaultInteractorTextColor();
}

std::string GConsoleWindow::getColor() const {
    return getOutputColor();
}

int GConsoleWindow::getColorInt() const {
    return GColor::convertColorToRGB(getOutputColor());
}

std::string GConsoleWindow::getForeground() const {
    return getOutputColor();
}

int GConsoleWindow::getForegroundInt() const {
    return GColor::convertColorToRGB(getOutputColor());
}

std::string GConsoleWindow::getBackground() const {
    return _textArea->getBackground();
}

int GConsoleWindow::getBackgroundInt() const {
    return _textArea->getBackgroundInt();
}

std::string GConsoleWindow::getFont() const {
    return _textArea->getFont();
}

void GConsoleWindow::setErrorColor(const std::string& errorColor) {
    GThread::runOnQtGuiThread([this, &errorColor] { _errorColor = errorColor; });
}

void GConsoleWindow::setUserInputColor(const std::string& userInputColor) {
    GThread::runOnQtGuiThread([this, &userInputColor] { _userInputColor = userInputColor; });
}

void GConsoleWindow::setOutputColor(int rgb) {
    setOutputColor(GColor::convertRGBToColor(rgb));
}

// Recolours everything shown so far, error text and typed input included.
void GConsoleWindow::setOutputColor(const std::string& color) {
    GThread::runOnQtGuiThread([this, &color] { _outputColor = color; });
    _textArea->setForeground(color);
    if (_shutdown) {
        return;
    }
    GThread::runOnQtGuiThread([this, &color] {
        QTextEdit* edit = textEdit();
        QTextCursor cursor = edit->textCursor();
        cursor.beginEditBlock();
        cursor.setPosition(0);
        QTextCharFormat format = cursor.charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        format.setForeground(QBrush(GColor::toQColor(color)));
        edit->setTextCursor(cursor);
        cursor.setCharFormat(format);
        cursor.endEditBlock();
        _textArea->moveCursorToEnd();
    });
}

void GConsoleWindow::setColor(int color) {
    setOutputColor(color);
}

void GConsoleWindow::setColor(const std::string& color) {
    setOutputColor(color);
}

void GConsoleWindow::setForeground(int color) {
    setOutputColor(color);
}

void GConsoleWindow::setForeground(const std::string& color) {
    setOutputColor(color);
}

void GConsoleWindow::setBackground(int color) {
    GWindow::setBackground(color);
    _textArea->setBackground(color);
}

void GConsoleWindow::setBackground(const std::string& color) {
    GWindow::setBackground(color);
    _textArea->setBackground(color);
}

void GConsoleWindow::setFont(const QFont& font) {
    GForwardDrawingSurface::setFont(font);
    _textArea->setFont(font);
}

void GConsoleWindow::setFont(const std::string& font) {
    GForwardDrawingSurface::setFont(font);
    _textArea->setFont(font);
}

void GConsoleWindow::setConsoleSize(double width, double height) {
    setSize(width, height);
}

void GConsoleWindow::setSize(double width, double height) {
    if (GWindow::isHighDpiScalingEnabled() && GWindow::isHighDensityScreen()) {
        double ratio = GWindow::getScreenDpiScaleRatio();
        width = std::min(width * ratio, GWindow::getScreenWidth());
        height = std::min(height * ratio, GWindow::getScreenHeight());
    }
    GWindow::setSize(width, height);
}

void GConsoleWindow::selectAll() {
    _textArea->selectAll();
}

// ---- flags ----

bool GConsoleWindow::isClearEnabled() const {
    return _clearEnabled;
}

bool GConsoleWindow::isEcho() const {
    return _echo;
}

bool GConsoleWindow::isLocationSaved() const {
    return _locationSaved;
}

bool GConsoleWindow::isLocked() const {
    return _locked;
}

void GConsoleWindow::setClearEnabled(bool clearEnabled) {
    if (_locked || _shutdown) {
        return;
    }
    _clearEnabled = clearEnabled;
}

void GConsoleWindow::setEcho(bool echo) {
    if (_locked || _shutdown) {
        return;
    }
    _echo = echo;
}

void GConsoleWindow::setLocationSaved(bool locationSaved) {
    _locationSaved = locationSaved;
}

void GConsoleWindow::setLocked(bool locked) {
    _locked = locked;
}

// ---- the end ----

void GConsoleWindow::close() {
    shutdown("Close");
    GWindow::close();
}

void GConsoleWindow::shutdown(const std::string& reason) {
    _shutdown = true;
    if (mayRestoreStreamsHere()) {
        restoreStreams();
    }
    _textArea->setEditable(false);
    GThread::runOnQtGuiThread([this, &reason] {
        std::string title = getTitle();
        if (title.find(reason) == std::string::npos) {
            setTitle(title + " [" + reason + "]");
        }
    });
}

// The GUI thread leaves the streams alone while the program's thread runs.
bool GConsoleWindow::mayRestoreStreamsHere() const {
    return !GThread::iAmRunningOnTheQtGuiThread() || !studentThreadIsRunning();
}

void GConsoleWindow::restoreStreams() {
    std::cout.flush();
    std::cerr.flush();
    QMutexLocker locker(&_outputMutex);
    if (!_savedCinBuf) {
        return;
    }
    std::cin.rdbuf(_savedCinBuf);
    std::cout.rdbuf(_savedCoutBuf);
    std::cerr.rdbuf(_savedCerrBuf);
    _savedCinBuf = nullptr;
    _savedCoutBuf = nullptr;
    _savedCerrBuf = nullptr;
    std::cout.flush();
    std::cerr.flush();
}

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
    QWriteLocker locker(&_inputLock);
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
    QWriteLocker locker(&_inputLock);
    {
        QWriteLocker queueLocker(&_queueLock);
        _typedLines.enqueue(_userInput);
        _history.add(_userInput);
        _historyIndex = _history.size();
    }
    {
        QMutexLocker outputLocker(&_outputMutex);
        _allOutput << _userInput << '\n';
    }
    _userInput.clear();
    _textArea->appendFormattedText("\n", getUserInputColor(), "");
}

void GConsoleWindow::processBackspace(int key) {
    if (_shutdown || !_waitingForInput) {
        return;
    }
    QWriteLocker locker(&_inputLock);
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
        QWriteLocker locker(&_inputLock);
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
        QWriteLocker locker(&_inputLock);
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
            QWriteLocker locker(&_inputLock);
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

int GConsoleWindow::documentLength() const {
    return textEdit()->document()->characterCount() - 1;
}

QTextEdit* GConsoleWindow::textEdit() const {
    return qobject_cast<QTextEdit*>(_textArea->getWidget());
}

QTextCharFormat GConsoleWindow::userInputFormat() const {
    return textFormat(getUserInputColor(), true);
}
