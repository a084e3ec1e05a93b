// An input script of any bytes: its lines are the file's text, cut at each line feed and
// nothing else, and each line is shown in the console as a program's read shows it, before a
// line the player has typed ahead, which stays whole at the end of the text.
#include "console/consolelineeditor.h"
#include "fuzzcheck.h"
#include "fuzzgui.h"
#include "graphics/gtextarea.h"
#include "io/filelib.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <atomic>
#include <sstream>
#include <string>

namespace {

const std::string SCRIPT_LINE_COLOR = "#0000FF";

// A console's text and line editor, made once. The text stays off the screen: painting it would
// take most of each run and parses nothing.
struct ScriptConsole {
    ScriptConsole()
        : area(new GTextArea("")),
          editor(
              area, shutdown, [] { return SCRIPT_LINE_COLOR; }, [](const std::string&) {}) {
        area->setLineWrap(true);
        textEdit()->setWordWrapMode(QTextOption::WrapAnywhere);
    }

    QTextEdit* textEdit() const { return static_cast<QTextEdit*>(area->getWidget()); }

    // The document's characters from position on.
    QString textFrom(int position) const {
        QTextCursor cursor(textEdit()->document());
        cursor.setPosition(position);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        return cursor.selectedText();
    }

    int documentLength() const { return textEdit()->document()->characterCount() - 1; }

    std::atomic<bool> shutdown{false};
    GTextArea* area;
    tolvanelib::ConsoleLineEditor editor;
};

ScriptConsole* console;

void checkLines(const std::string& script, const Vector<std::string>& lines) {
    std::string joined;
    for (int i = 0; i < lines.size(); i++) {
        fuzzCheck(lines[i].find('\n') == std::string::npos, "a script line holds no line feed");
        joined += (i > 0 ? "\n" : "") + lines[i];
    }
    if (!script.empty() && script.back() == '\n') {
        joined += '\n';
    }
    fuzzCheck(joined == script, "the lines give back the script");
}

void checkTypedLineStaysWhole(const std::string& typed) {
    tolvanelib::ConsoleLineEditor& editor = console->editor;
    fuzzCheck(editor.getUserInput() == typed, "script lines leave the typed line alone");
    if (typed.empty()) {
        return;
    }
    fuzzCheck(editor.getUserInputEnd() == console->documentLength(),
              "the typed line ends the text");
    fuzzCheck(console->textFrom(editor.getUserInputStart()) == QString::fromStdString(typed),
              "the text shows the typed line whole");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startLibraryOffscreen();
    console = new ScriptConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool waiting = input.ConsumeBool();
    std::string typeAhead = input.ConsumeRandomLengthString();
    std::string script = input.ConsumeRemainingBytesAsString();

    tolvanelib::ConsoleLineEditor& editor = console->editor;
    editor.setUserInput("");
    console->area->clearText();
    if (waiting) {
        editor.addWaitingRead();
    }
    editor.setUserInput(typeAhead);
    // What the line editor kept of it: its printable characters.
    std::string typed = editor.getUserInput();

    std::istringstream stream(script);
    Vector<std::string> lines;
    readEntireFile(stream, lines);
    checkLines(script, lines);
    for (const std::string& line : lines) {
        editor.insertOutput(line + "\n", SCRIPT_LINE_COLOR, true);
    }
    checkTypedLineStaysWhole(typed);
    if (waiting) {
        editor.removeWaitingRead();
    }
    QCoreApplication::processEvents();
    return 0;
}
