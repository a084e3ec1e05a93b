/*
 * Carries the graphical console from its first use to its shutdown: one window is made on the GUI
 * thread, reads are served from queues of lines, and the standard streams are given back at the
 * end. The line editor hands each typed line to enterLine, which queues it; readLine polls that
 * queue and the script's until a line, an end of input or the shutdown ends its wait. The queues
 * are used under _queueLock, transcript appends and the stream hand-back under _outputMutex.
 * Nothing here clears _shutdown once it is set, so later reads return an empty line at once.
 */
#include "console/consolewindow.h"

#include <QCoreApplication>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "console/console.h"
#include "console/consolelineeditor.h"
#include "console/consolewordwrap.h"
#include "graphics/gcolor.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "system/os.h"
#include "util/strlib.h"

namespace {

const int READ_POLL_MS = 20;

// Existence is asked first because the thread pointer is dereferenced right after.
bool studentThreadIsRunning() {
    return GThread::studentThreadExists() && GThread::getStudentThread()->isRunning();
}

// Whether the calling thread's last read was ended by Ctrl+D.
bool& readEndedByEndOfInput() {
    // Each reading thread has its own flag, so an end of input that stopped one thread's read is
    // never reported to another.
    thread_local bool ended = false;
    return ended;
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
const int GConsoleWindow::MAX_VISIBLE_LINES = 100000;

std::atomic<GConsoleWindow*> GConsoleWindow::_instance(nullptr);
bool GConsoleWindow::_consoleEnabled = false;

// ---- the single instance ----

GConsoleWindow* GConsoleWindow::instance() {
    if (!_instance) {
        GThread::runOnQtGuiThread([] {
            // Asked again on the GUI thread: two threads may both have found no window, and the
            // second one's request must not build another.
            if (_instance) {
                return;
            }
            QtGui::instance()->initializeQt();
            // The pointer is not kept here because the constructor stores the object in _instance
            // itself.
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
    // Gives family, size and an optional weight joined by hyphens, such as "Monospace-12" where
    // the platform is not a Mac.
    std::string font = OS::isMac() ? "Courier New-13"
                                   : DEFAULT_FONT_FAMILY + "-" + std::to_string(DEFAULT_FONT_SIZE);
    if (!DEFAULT_FONT_WEIGHT.empty()) {
        font += "-" + DEFAULT_FONT_WEIGHT;
    }
    return font;
}

// ---- construction ----

GConsoleWindow::GConsoleWindow()
    : GWindow(false), _textArea(nullptr), _outputBatch(std::make_unique<OutputBatch>(this)),
      _clearEnabled(true), _echo(false), _locationSaved(false), _locked(false), _shutdown(false),
      _consoleBuf(nullptr), _errorBuf(nullptr), _savedCinBuf(nullptr), _savedCoutBuf(nullptr),
      _savedCerrBuf(nullptr) {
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
    new tolvanelib::ConsoleWordWrap(textEdit());
    // The colour is passed as a callback, not as a value, so that a later setUserInputColor or a
    // change of dark mode can still take effect. Finished lines come back through enterLine.
    _lineEditor = std::make_unique<tolvanelib::ConsoleLineEditor>(
        _textArea, _shutdown, [this] { return getUserInputColor(); },
        [this](const std::string& line) { enterLine(line); });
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
    // Whatever focuses the window (readLine's toFront, requestFocus) focuses
    // the text, so that no key typed meanwhile lands on the bare window.
    getWidget()->setFocusProxy(textEdit());
    // However the text was emptied, what it shows starts afresh.
    QTextDocument* document = textEdit()->document();
    // The document is also the context object, so Qt drops the connection when the document is
    // destroyed.
    QObject::connect(document, &QTextDocument::contentsChanged, document, [this, document] {
        if (document->isEmpty()) {
            _transcript.startShownText();
        }
    });
    // Closing only hides the window, but it also shuts the console down for good: reads end and
    // the text area is no longer editable.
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

// ---- input ----

std::string GConsoleWindow::readLine() {
    if (_shutdown) {
        return "";
    }
    _textArea->moveCursorToEnd();
    _textArea->scrollToBottom();
    toFront();
    _textArea->requestFocus();
    // The mark is what hasEndOfInput is asked with below, so it must be obtained before the wait
    // begins. Each addWaitingRead is paired with the removeWaitingRead after the loop.
    unsigned mark = _lineEditor->addWaitingRead();
    std::string line;
    bool taken = false;
    // Three things end the wait: a line was taken, the console was shut down, or input was ended
    // for this read. In the last two cases the line stays empty.
    while (!taken && !_shutdown && !_lineEditor->hasEndOfInput(mark)) {
        bool fromScript = false;
        {
            // The lock covers only the look into the queues. It is released before the sleep, so
            // that enterLine can add a line meanwhile.
            std::lock_guard<tolvanelib::CrashReleasedSharedMutex> locker(_queueLock);
            // Script lines go first: a line typed ahead stays queued until the script is used up.
            if (!_scriptLines.isEmpty()) {
                line = _scriptLines.dequeue();
                fromScript = taken = true;
            } else if (!_typedLines.isEmpty()) {
                line = _typedLines.dequeue();
                taken = true;
            }
        }
        // A typed line was put in the transcript by enterLine, but a script line has not been
        // shown anywhere yet, so it is added here in the input colour as if typed. The call does
        // not wait for the GUI thread, hence the copy of the line in the capture.
        if (fromScript) {
            GThread::runOnQtGuiThreadAsync([this, line] {
                std::lock_guard<std::mutex> locker(_outputMutex);
                _transcript.append(line + '\n');
                _lineEditor->insertOutput(line + "\n", getUserInputColor(), true);
            });
        }
        if (!taken) {
            GWindow::sleep(READ_POLL_MS);
        }
    }
    // A line that was taken wins over an end of input arriving at the same moment. The flag is
    // also reset here by a successful read, so an old end of input cannot be mistaken for a new
    // one.
    readEndedByEndOfInput() = !taken && _lineEditor->hasEndOfInput(mark);
    _lineEditor->removeWaitingRead();
    _textArea->scrollToBottom();
    if (_echo) {
        // Written through C stdio, past the buffer of std::cout, so the echo does not come back
        // through whatever buffer that stream currently has.
        std::fprintf(stdout, "%s\n", line.c_str());
    }
    return line;
}

bool GConsoleWindow::takeEndOfInput() {
    // Reading the flag clears it, so one end of input is reported once.
    return std::exchange(readEndedByEndOfInput(), false);
}

// Lines typed ahead wait here for later reads; the transcript holds them at once.
void GConsoleWindow::enterLine(const std::string& line) {
    {
        // The inner block releases _queueLock before _outputMutex is taken; the two are never held
        // together here. A waiting read may therefore take the line before the transcript has it.
        std::lock_guard<tolvanelib::CrashReleasedSharedMutex> locker(_queueLock);
        _typedLines.enqueue(line);
    }
    std::lock_guard<std::mutex> locker(_outputMutex);
    _transcript.append(line + '\n');
}

bool GConsoleWindow::hasInputScript() const {
    std::shared_lock<tolvanelib::CrashReleasedSharedMutex> locker(_queueLock);
    return !_scriptLines.isEmpty();
}

// ---- colours, font and size ----

std::string GConsoleWindow::getErrorColor() const {
    // A colour set explicitly wins; an empty string means none was set, and then the default is
    // chosen at each call, following the current dark mode.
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
    // The argument is captured by reference, which holds only because runOnQtGuiThread returns
    // after the lambda has run. The asynchronous variant would need a copy.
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
    // The new colour is stored and set as the foreground even after a shutdown; only the
    // recolouring of the existing text is skipped then.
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
        // The format found at the start of the text serves as the pattern for the whole document:
        // setCharFormat replaces formats instead of merging them, so other differences in
        // character format are levelled too.
        QTextCharFormat format = cursor.charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        format.setForeground(QBrush(GColor::toQColor(color)));
        edit->setTextCursor(cursor);
        cursor.setCharFormat(format);
        cursor.endEditBlock();
        // The edit was given a cursor that selects the whole document, so its cursor is moved to
        // the end again.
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
    // The text area has a background of its own, so both must be set; getBackground reports the
    // text area's.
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
    // Takes the size in unscaled units and limits it to the screen: at ratio 1.5, 900 by 550
    // becomes 1350 by 825, and on a 1280 by 800 screen 1280 by 800. Passing in a size already
    // scaled would scale it twice.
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
    // Locking freezes this flag and the echo flag, and so does a shutdown; the call is then
    // ignored silently. The location flag and the lock itself can still be changed.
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
    // Set before anything else, so that a read polling in readLine leaves its loop at its next
    // check, after at most about one poll interval.
    _shutdown = true;
    if (mayRestoreStreamsHere()) {
        restoreStreams();
    }
    _textArea->setEditable(false);
    GThread::runOnQtGuiThread([this, &reason] {
        std::string title = getTitle();
        // Keeps a repeated shutdown from adding its reason twice: closing the window and then
        // calling close() leaves a single " [Close]". The search covers the whole title, so a
        // reason already contained in the program's name is not appended.
        if (title.find(reason) == std::string::npos) {
            setTitle(title + " [" + reason + "]");
        }
    });
}

// The GUI thread leaves the streams alone while the program's thread runs.
bool GConsoleWindow::mayRestoreStreamsHere() const {
    // False only on the GUI thread while the program's thread runs. Any other thread may restore,
    // and so may the GUI thread once that thread has ended or if it never existed.
    return !GThread::iAmRunningOnTheQtGuiThread() || !studentThreadIsRunning();
}

// What other threads left unfinished goes out too: they write to the given
// back streams from now on.
void GConsoleWindow::restoreStreams() {
    // All flushing comes before the lock: flushed text is inserted into the window under
    // _outputMutex, which a thread cannot lock twice. The console buffers must also still be
    // installed, or these flushes would miss them.
    std::cout.flush();
    std::cerr.flush();
    _consoleBuf->flushEveryThread();
    _errorBuf->flushEveryThread();
    std::lock_guard<std::mutex> locker(_outputMutex);
    // A null saved buffer means the streams were already given back. Test and exchange happen
    // under one lock, so of several callers only the first swaps the buffers.
    if (!_savedCinBuf) {
        return;
    }
    std::cin.rdbuf(_savedCinBuf);
    std::cout.rdbuf(_savedCoutBuf);
    std::cerr.rdbuf(_savedCerrBuf);
    // Makes std::cerr flush after every output operation, its standard behaviour.
    std::cerr.setf(std::ios_base::unitbuf);
    _savedCinBuf = nullptr;
    _savedCoutBuf = nullptr;
    _savedCerrBuf = nullptr;
    // These flushes reach the buffers just given back, no longer the console's.
    std::cout.flush();
    std::cerr.flush();
}

QTextEdit* GConsoleWindow::textEdit() const {
    // The cast gives null for any other kind of widget, and the callers use the result unchecked,
    // so the text area must be built on a QTextEdit.
    return qobject_cast<QTextEdit*>(_textArea->getWidget());
}
