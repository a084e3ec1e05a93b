#pragma once

#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <atomic>
#include <functional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "collections/vector.h"

class GEvent;
class GTextArea;
class QTextCharFormat;
class QTextEdit;

namespace tolvanelib {

// The look of output text: its colour ("" for the widget's own) and weight.
QTextCharFormat outputFormat(const std::string& color, bool bold);

// The line the player types into the console after the program's output:
// its text, where it stands in the document, editing inside it, the command
// history, end of input and the clipboard commands. All of it runs on the GUI
// thread, except the count of waiting reads and the end of input, which the
// reading threads keep and ask.
class ConsoleLineEditor {
public:
    // Typing stops for good once shutdown is set. Each line entered goes to
    // enterLine under the input lock, which is taken before any other lock of
    // the console.
    ConsoleLineEditor(GTextArea* textArea, const std::atomic<bool>& shutdown,
                      std::function<std::string()> getUserInputColor,
                      std::function<void(const std::string&)> enterLine);
    ~ConsoleLineEditor();
    ConsoleLineEditor(const ConsoleLineEditor&) = delete;
    ConsoleLineEditor& operator=(const ConsoleLineEditor&) = delete;

    // Counts a read that waits for a line, from any thread; the user-input
    // area exists only while one waits. Gives the read's mark for
    // hasEndOfInput.
    unsigned addWaitingRead();
    void removeWaitingRead();
    bool isWaitingForInput() const;
    int getWaitingReads() const;
    // True once a Ctrl+D ended the read that got this mark: one Ctrl+D ends
    // every read that waits, or the next read when none does.
    bool hasEndOfInput(unsigned mark) const;

    // A key without Ctrl, Command or Alt: editing keys and typed characters.
    // Marks the event ignored unless the text edit should handle it too.
    void processEditingKey(GEvent& event);
    // Types one character, given as its Unicode code point.
    void processUserInputKey(int key);
    void processUserInputEnterKey();
    // key is 8 for Backspace, 127 for Delete.
    void processBackspace(int key);
    void processCommandHistory(int delta);
    void processEof();
    void setUserInput(const std::string& text);

    void clipboardCopy();
    void clipboardCut();
    void clipboardPaste();

    // Output goes before a line being typed, so that the typed line stays in
    // one piece at the end of the document. The document keeps the console's
    // last lines only.
    void insertOutput(std::string_view text, const std::string& color, bool bold);
    // The same as one step of a longer edit, which repaired the typed line
    // before it began and keeps the last lines once it ends.
    void insertOutputInEdit(const QString& text, const QTextCharFormat& format);
    // The line being typed and not yet entered.
    std::string getUserInput() const;
    // Shows the typed line again at the end when something outside the
    // console's own editing took it away.
    void repairUserInputArea();

    // The line being typed (_userInput, kept as UTF-8) is the run of as many
    // document characters that starts at _userInputStart, a cursor that the
    // document moves along when text is inserted or removed before it.
    int getUserInputStart() const;
    int getUserInputEnd() const;
    bool isCursorInUserInputArea() const;
    bool isSelectionInUserInputArea() const;

private:
    void typeUserInput(const QString& text);
    // The line being typed as the document holds it, positions counting characters.
    QString typedLine() const;
    void moveCursorInUserInputArea(int position, bool shift);
    bool keyCouldEditUserInput() const;
    int documentLength() const;
    QTextEdit* textEdit() const;
    QTextCharFormat userInputFormat() const;

    GTextArea* _textArea;
    const std::atomic<bool>& _shutdown;
    std::function<std::string()> _getUserInputColor;
    std::function<void(const std::string&)> _enterLine;
    // Text committed by an input method goes into the typed line.
    QPointer<QObject> _inputMethodFilter;
    std::atomic<int> _waitingReads;
    // Ctrl+D presses that came while reads waited, and one that came while none did.
    std::atomic<unsigned> _endsOfInput;
    bool _endOfInputPending;
    int _historyIndex;
    std::string _userInput;
    QTextCursor _userInputStart;
    Vector<std::string> _history;
    // Guards the count of waiting reads, the end of input, the typed line and
    // the history; taken before the console's queue lock and output mutex.
    mutable std::shared_mutex _inputLock;
};

} // namespace tolvanelib
