#pragma once

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <streambuf>
#include <string>
#include <string_view>

#include "collections/queue.h"
#include "console/consolestreambuf.h"
#include "console/consoletranscript.h"
#include "graphics/gevent.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "system/crashreleasedmutex.h"

class GTextArea;
class QTextEdit;

namespace tolvanelib {
class ConsoleLineEditor;
}

// The graphical console: one window per process whose text area shows what
// the program writes to std::cout and std::cerr and supplies the lines it
// reads from std::cin, typed by the player or taken from an input script.
class GConsoleWindow : public GWindow {
public:
    static const std::string CONFIG_FILE_NAME;
    static const std::string DEFAULT_FONT_FAMILY;
    static const std::string DEFAULT_FONT_WEIGHT;
    static const std::string DEFAULT_ERROR_COLOR;
    static const std::string DEFAULT_ERROR_COLOR_DARK_MODE;
    static const std::string DEFAULT_USER_INPUT_COLOR;
    static const std::string DEFAULT_USER_INPUT_COLOR_DARK_MODE;
    static const double DEFAULT_WIDTH;
    static const double DEFAULT_HEIGHT;
    static const double DEFAULT_X;
    static const double DEFAULT_Y;
    static const int DEFAULT_FONT_SIZE;
    static const int MIN_FONT_SIZE;
    static const int MAX_FONT_SIZE;
    static const bool ALLOW_RICH_INPUT_EDITING;
    // The window shows at most this many of the last lines; Save and output
    // comparison still see every line.
    static const int MAX_VISIBLE_LINES;

    // The window, made on the GUI thread on first use.
    static GConsoleWindow* instance();
    static bool isInitialized();
    static bool consoleEnabled();
    static void setConsoleEnabled(bool enabled);
    static std::string getDefaultFont();

    ~GConsoleWindow() override;

    void close() override;
    void setBackground(int color) override;
    void setBackground(const std::string& color) override;
    using GWindow::setSize;
    void setSize(double width, double height) override;

    virtual void clearConsole();
    virtual void clipboardCopy();
    virtual void clipboardCut();
    virtual void clipboardPaste();
    virtual void compareOutput(const std::string& filename);
    virtual std::string getAllOutput() const;
    std::string getBackground() const override;
    int getBackgroundInt() const override;
    std::string getColor() const override;
    int getColorInt() const override;
    virtual std::string getErrorColor() const;
    std::string getFont() const override;
    std::string getForeground() const override;
    int getForegroundInt() const override;
    virtual std::string getOutputColor() const;
    virtual std::string getUserInputColor() const;
    virtual bool hasInputScript() const;
    virtual bool isClearEnabled() const;
    virtual bool isEcho() const;
    virtual bool isLocationSaved() const;
    virtual bool isLocked() const;
    virtual void loadConfiguration();
    virtual void loadInputScript(int number);
    virtual void loadInputScript(const std::string& filename);
    virtual void print(const std::string& text, bool isStderr = false);
    virtual void println(bool isStderr = false);
    virtual void println(const std::string& text, bool isStderr = false);
    // On the GUI thread: a crash report already written to standard error,
    // shown in the error colour but not echoed, unless the console is shut down.
    void showCrashReport(const std::string& report);
    // On the GUI thread: what a thread (its kernel thread id) that a crash stopped for good
    // printed and had not handed over yet goes out, before its report.
    void flushCrashedThreadOutput(int crashedThread);
    // Safe in a crash handler on the GUI thread, which then ends the process: what every thread
    // printed and had not handed over yet goes to the echo, straight to the files.
    void writeUnfinishedOutputAtCrash();
    // Blocks until a line is available; never call it on the GUI thread.
    virtual std::string readLine();
    virtual void save();
    virtual void saveAs(const std::string& filename = "");
    virtual void saveConfiguration(bool prompt = true);
    virtual void selectAll();
    virtual void setClearEnabled(bool clearEnabled);
    virtual void setConsoleSize(double width, double height);
    void setColor(int color) override;
    void setColor(const std::string& color) override;
    virtual void setEcho(bool echo);
    virtual void setErrorColor(const std::string& errorColor);
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;
    void setForeground(int color) override;
    void setForeground(const std::string& color) override;
    virtual void setLocationSaved(bool locationSaved);
    virtual void setLocked(bool locked);
    virtual void setOutputColor(int rgb);
    virtual void setOutputColor(const std::string& color);
    virtual void setUserInputColor(const std::string& userInputColor);
    virtual void showAboutDialog();
    virtual void showColorDialog(bool background = false);
    virtual void showCompareOutputDialog();
    virtual void showFontDialog();
    virtual void showInputScriptDialog();
    virtual void showPrintDialog();
    // Gives the standard streams back, stops taking input and appends the
    // reason in brackets to the title.
    virtual void shutdown(const std::string& reason);

    // Keyboard, editing and clipboard; all on the GUI thread.
    void processKeyPress(GEvent event);
    // Types one character, given as its Unicode code point.
    void processUserInputKey(int key);
    void processUserInputEnterKey();
    void processBackspace(int key);
    void processCommandHistory(int delta);
    void processEof();
    void setUserInput(const std::string& text);

    // The user-input area: the line being typed, or the end of the document
    // while a read waits. Ask on the GUI thread.
    int getUserInputStart() const;
    // True while a read waits for a typed line.
    bool isWaitingForInput() const;
    // How many reads wait for a line, one on each reading thread.
    int getWaitingReads() const;
    int getUserInputEnd() const;
    bool isCursorInUserInputArea() const;
    bool isSelectionInUserInputArea() const;

private:
    // The output of one standard stream, shown in its colour.
    class StreamSink;
    // Output taken into the text a piece at a time, laid out and shown once
    // for a run of pieces.
    class OutputBatch : public tolvanelib::QtGuiBatch {
    public:
        explicit OutputBatch(GConsoleWindow* console);
        // On the GUI thread, under _outputMutex.
        void insert(std::string_view text, const std::string& color);
        void finish() override;

    private:
        // Lays out what the edit took in and keeps the window's last lines.
        void endEdit();

        GConsoleWindow* _console;
        // Holds one edit of the document open while a run takes pieces in.
        QTextCursor _edit;
        // Pieces came since the last finish.
        bool _unfinished;
        std::string _color;
        QTextCharFormat _format;
    };

    GConsoleWindow();

    void _initMenuBar();
    void _initWidgets();
    void _initStreams();

    bool processCtrlKey(GEvent& event);
    void changeFontSize(int delta);
    QTextEdit* textEdit() const;
    // Shows output, in the error colour for standard error, and echoes it.
    void writeOutput(std::string_view text, bool isStderr);
    // Shows output without the echo; the text area must take it.
    void appendOutput(std::string_view text, bool isStderr);
    bool textAreaTakesOutput() const;
    // A line entered in the line editor, under its input lock.
    void enterLine(const std::string& line);
    // True once after the calling thread's read was ended by Ctrl+D.
    static bool takeEndOfInput();
    void holdRepaints();

    // The stream hand-back runs on the program's thread: the GUI thread only
    // marks the console shut down and the program's next read or its end
    // gives the streams back.
    bool mayRestoreStreamsHere() const;
    void restoreStreams();

    friend std::string tolvanelib::qtgui::getLineConsoleQt();
    friend bool tolvanelib::qtgui::takeEndOfInputConsoleQt();

    GTextArea* _textArea;
    std::unique_ptr<tolvanelib::ConsoleLineEditor> _lineEditor;
    std::unique_ptr<OutputBatch> _outputBatch;
    std::atomic<bool> _clearEnabled;
    std::atomic<bool> _echo;
    std::atomic<bool> _locationSaved;
    std::atomic<bool> _locked;
    std::atomic<bool> _shutdown;
    // The colours are written and read on the GUI thread.
    std::string _errorColor;
    std::string _outputColor;
    std::string _userInputColor;
    std::string _lastSaveFileName;
    Queue<std::string> _typedLines;
    Queue<std::string> _scriptLines;
    tolvanelib::qtgui::ConsoleStreambufQt* _consoleBuf;
    tolvanelib::qtgui::ConsoleStreambufQt* _errorBuf;
    std::streambuf* _savedCinBuf;
    std::streambuf* _savedCoutBuf;
    std::streambuf* _savedCerrBuf;
    tolvanelib::ConsoleTranscript _transcript;
    // Taken after the line editor's input lock, each alone.
    mutable tolvanelib::CrashReleasedSharedMutex _queueLock;
    mutable std::mutex _outputMutex;

    static std::atomic<GConsoleWindow*> _instance;
    static bool _consoleEnabled;
};
