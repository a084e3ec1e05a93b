// The console's output: the stream buffers' sinks, the echo to the process's
// own streams, and the hand-over of each piece to the GUI thread, where a run
// of pieces goes into the text as one edit.
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "console/consolelineeditor.h"
#include "console/consolelinelimit.h"
#include "console/consolewindow.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "system/signalstack.h"
#include "util/strlib.h"

namespace {

const int REPAINT_INTERVAL_MS = 16;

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

// Writes output to the process's own stdio stream, keeping its order with the
// other stream.
void echoToRealStream(std::string_view text, bool isStderr) {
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

class GConsoleWindow::StreamSink : public tolvanelib::ConsoleSink {
public:
    StreamSink(GConsoleWindow* console, bool isStderr) : _console(console), _isStderr(isStderr) {}

    void writeConsole(std::string_view text) override { _console->writeOutput(text, _isStderr); }

private:
    GConsoleWindow* _console;
    bool _isStderr;
};

// Each piece is in the document when its hand-over returns. Laying the text
// out, keeping the window's last lines and moving to the end wait for the end
// of the run of pieces, one edit of the document: laid out line by line, a
// flood of output would spend most of its time in the layout.
GConsoleWindow::OutputBatch::OutputBatch(GConsoleWindow* console)
    : _console(console), _unfinished(false), _format(tolvanelib::outputFormat("", false)) {}

// The document never holds more lines than the window keeps: once a piece
// brings more, the run so far is laid out and the oldest lines leave at once.
void GConsoleWindow::OutputBatch::insert(std::string_view text, const std::string& color) {
    QTextDocument* document = _console->textEdit()->document();
    if (_edit.isNull()) {
        _console->_lineEditor->repairUserInputArea();
        _edit = QTextCursor(document);
        _edit.beginEditBlock();
    }
    _unfinished = true;
    if (color != _color) {
        _color = color;
        _format = tolvanelib::outputFormat(color, false);
    }
    _console->_lineEditor->insertOutputInEdit(
        QString::fromUtf8(text.data(), static_cast<int>(text.size())), _format);
    if (document->blockCount() > MAX_VISIBLE_LINES) {
        GTextArea* textArea = _console->_textArea;
        textArea->setEventsEnabled(false);
        endEdit();
        textArea->setEventsEnabled(true);
    }
}

// The programmatic change fires no "textchange".
void GConsoleWindow::OutputBatch::finish() {
    if (!_unfinished) {
        return;
    }
    _unfinished = false;
    std::lock_guard<std::mutex> locker(_console->_outputMutex);
    AppendingOutput appending;
    GTextArea* textArea = _console->_textArea;
    textArea->setEventsEnabled(false);
    endEdit();
    textArea->moveCursorToEnd();
    textArea->scrollToBottom();
    textArea->setEventsEnabled(true);
}

void GConsoleWindow::OutputBatch::endEdit() {
    if (_edit.isNull()) {
        return;
    }
    QTextCursor edit = _edit;
    _edit = QTextCursor();
    edit.endEditBlock();
    tolvanelib::limitDocumentLines(_console->textEdit()->document(), MAX_VISIBLE_LINES);
}

// The standard streams stay in step with stdio, whose buffers are safe for
// threads, so that the buffers the streams get back are too; standard error
// keeps stdio's unbuffered mode, so that the program's own fprintf(stderr,
// ...) messages are never held back. std::cerr is not unit-buffered while it
// writes to the console: a flush after each part of a line would let another
// thread's line into the middle of it. The buffers and their sinks outlive the
// window: the streams may still point at them.
void GConsoleWindow::_initStreams() {
    _consoleBuf = new tolvanelib::qtgui::ConsoleStreambufQt(*new StreamSink(this, false));
    _errorBuf = new tolvanelib::qtgui::ConsoleStreambufQt(*new StreamSink(this, true));
    _consoleBuf->setPartner(_errorBuf);
    _errorBuf->setPartner(_consoleBuf);
    std::cerr.unsetf(std::ios_base::unitbuf);
    _savedCinBuf = std::cin.rdbuf(_consoleBuf);
    _savedCoutBuf = std::cout.rdbuf(_consoleBuf);
    _savedCerrBuf = std::cerr.rdbuf(_errorBuf);
}

void GConsoleWindow::print(const std::string& text, bool isStderr) {
    writeOutput(text, isStderr);
}

void GConsoleWindow::println(bool isStderr) {
    print("\n", isStderr);
}

void GConsoleWindow::println(const std::string& text, bool isStderr) {
    print(text + "\n", isStderr);
}

void GConsoleWindow::showCrashReport(const std::string& report) {
    if (!_shutdown && textAreaTakesOutput()) {
        appendOutput(report, true);
    }
}

// An unfinished line of standard error came before any on standard output, whose tie flushes
// it when standard error is written to.
void GConsoleWindow::flushCrashedThreadOutput(int crashedThread) {
    _errorBuf->flushThreadAfterCrash(crashedThread);
    _consoleBuf->flushThreadAfterCrash(crashedThread);
}

void GConsoleWindow::writeUnfinishedOutputAtCrash() {
    if (!_echo) {
        return;
    }
    _errorBuf->writeUnfinishedOutputOfEveryThread(STDERR_FILENO);
    _consoleBuf->writeUnfinishedOutputOfEveryThread(STDOUT_FILENO);
}

// The echo keeps the text's own line ends. A thread about to run out of stack
// stops before the echo's and the hand-over's locks.
void GConsoleWindow::writeOutput(std::string_view text, bool isStderr) {
    tolvanelib::ensureStackHeadroom();
    if (_echo) {
        echoToRealStream(text, isStderr);
    }
    if (!textAreaTakesOutput()) {
        if (!_echo) {
            echoToRealStream(text, isStderr);
        }
        return;
    }
    appendOutput(text, isStderr);
}

// The console shows each line end as a newline.
void GConsoleWindow::appendOutput(std::string_view text, bool isStderr) {
    std::string normalised;
    std::string_view shown = text;
    if (text.find('\r') != std::string_view::npos) {
        normalised = text;
        stringReplaceInPlace(normalised, "\r\n", "\n");
        stringReplaceInPlace(normalised, "\r", "\n");
        shown = normalised;
    }
    tolvanelib::runOnQtGuiThreadInBatch(*_outputBatch, [this, shown, isStderr] {
        std::lock_guard<std::mutex> locker(_outputMutex);
        AppendingOutput appending;
        _transcript.append(shown);
        if (!_textArea) {
            return;
        }
        holdRepaints();
        _outputBatch->insert(shown, isStderr ? getErrorColor() : getOutputColor());
    });
}

// Text that reaches the console while this thread is appending output (a
// crash report raised inside the append), once the process has begun to end,
// or in a forked child goes to the real stream only: the text area is out of
// reach then, and a thread that waited for it could hold up the end.
bool GConsoleWindow::textAreaTakesOutput() const {
    if (AppendingOutput::onThisThread()) {
        return false;
    }
    return !QtGui::exitHasBegun() && !QtGui::isForkedChild();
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
    return _transcript.getAllText();
}
