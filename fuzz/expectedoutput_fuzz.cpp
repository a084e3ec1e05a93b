// An expected-output file of any bytes against a program's output of any bytes, as the output
// comparison window shows them: each side one numbered line per line of its text, the title's
// label blank, every character shown printable; the differences pane one line per line of the
// differences, and "No differences found" for equal texts. Inputs are kept to 512 bytes
// (expectedoutput_fuzz.options): the panes' layout costs in proportion to the line feeds.
#include "fuzzcheck.h"
#include "fuzzgui.h"
#include "graphics/gdiffgui.h"
#include "graphics/gtextarea.h"
#include "util/diff.h"
#include "util/strlib.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSplitter>
#include <QTextEdit>
#include <QWidget>
#include <string>

namespace {

// One comparison window, made once and kept hidden: its panes are filled again for every input.
struct Comparison {
    Comparison()
        : gui(new GDiffGui("Expected Output", "", "Your Output", "", 0, false)),
          side(new GTextArea("")), differences(findDifferencesPane()) {}

    // The window's lower pane, found as a reader of the window finds it.
    static QTextEdit* findDifferencesPane() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle() != "Compare Output") {
                continue;
            }
            window->hide();
            for (auto* splitter : window->findChildren<QSplitter*>()) {
                if (splitter->orientation() == Qt::Vertical) {
                    return static_cast<QTextEdit*>(splitter->widget(1));
                }
            }
        }
        return nullptr;
    }

    GDiffGui* gui;
    GTextArea* side;
    QTextEdit* differences;
};

Comparison* comparison;

bool isPrintableAscii(const std::string& text) {
    for (char ch : text) {
        if (ch < ' ' || ch > '~') {
            return false;
        }
    }
    return true;
}

void checkSidePane(const std::string& name, const std::string& text) {
    std::string titled = name + ":\n" + text;
    comparison->side->clearText();
    comparison->gui->setupLeftRightText(comparison->side, titled);
    Vector<std::string> lines = stringSplit(titled, "\n");
    Vector<std::string> shown = stringSplit(comparison->side->getText(), "\n");
    fuzzCheck(shown.size() == lines.size(), "a side pane shows one line per line of its text");
    int labelWidth = static_cast<int>(std::to_string(lines.size()).size());
    for (int i = 0; i < shown.size(); i++) {
        std::string label = padLeft(i == 0 ? "" : std::to_string(i), labelWidth) + "  ";
        fuzzCheck(startsWith(shown[i], label), "each line is numbered, the title blank");
        std::string content = shown[i].substr(label.size());
        fuzzCheck(isPrintableAscii(content), "every character shown is printable");
        fuzzCheck(!isPrintableAscii(lines[i]) || content == lines[i],
                  "a printable line is shown as it is");
    }
}

void checkDifferencesPane(const std::string& expected, const std::string& actual) {
    std::string differences = diff::diff(expected, actual, 0);
    comparison->differences->clear();
    comparison->gui->setupDiffText(differences);
    std::string text = comparison->differences->toPlainText().toStdString();
    Vector<std::string> shown = stringSplit(text, "\n");
    fuzzCheck(shown.size() == stringSplit(differences, "\n").size(),
              "the differences pane shows one line per line of the differences");
    for (const std::string& line : shown) {
        fuzzCheck(isPrintableAscii(line), "every difference shown is printable");
    }
    if (expected == actual) {
        fuzzCheck(text == diff::NO_DIFFS_MESSAGE + "\n", "equal texts show no differences");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startLibraryOffscreen();
    comparison = new Comparison();
    fuzzCheck(comparison->differences != nullptr, "the comparison window has a differences pane");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string actual = input.ConsumeRandomLengthString();
    std::string expected = input.ConsumeRemainingBytesAsString();
    checkSidePane("Expected Output", expected);
    checkSidePane("Your Output", actual);
    checkDifferencesPane(expected, actual);
    QCoreApplication::processEvents();
    return 0;
}
