// The output comparison window.
#include "graphics/gdiffgui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <set>

#include "console/consolewindow.h"
#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gwindow.h"
#include "windowtesting.h"

namespace {

// The panes of one comparison window, found through its splitters.
struct DiffWindow {
    // Borrowed pointers into Qt's widgets, not owned here; they stay null when no new window is
    // found.
    QWidget* window = nullptr;
    QTextEdit* left = nullptr;
    QTextEdit* right = nullptr;
    QTextEdit* bottom = nullptr;
};

// Reads widgets, so it must run on the GUI thread; both calls in showDiff go through onGui for
// that.
std::set<QWidget*> outputComparisonWindows() {
    std::set<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == "Compare Output") {
            windows.insert(widget);
        }
    }
    return windows;
}

// Opens a comparison window and finds it among the top-level widgets.
DiffWindow showDiff(const std::string& text1, const std::string& text2) {
    // Windows from earlier calls may still exist under the same title, even when hidden. The new
    // one is recognized by not being in the set taken before the dialog was shown.
    std::set<QWidget*> before;
    onGui([&] { before = outputComparisonWindows(); });
    GDiffGui::showDialog("Expected Output", text1, "Your Output", text2);
    DiffWindow found;
    onGui([&] {
        for (QWidget* window : outputComparisonWindows()) {
            if (before.count(window) == 0) {
                found.window = window;
            }
        }
        if (!found.window) {
            return;
        }
        for (auto* splitter : found.window->findChildren<QSplitter*>()) {
            // The vertical splitter holds a second splitter with the two texts side by side, and
            // below it the differences pane. The static casts rely on exactly this nesting and
            // would not report a change to it.
            if (splitter->orientation() == Qt::Vertical) {
                auto* sides = static_cast<QSplitter*>(splitter->widget(0));
                found.left = static_cast<QTextEdit*>(sides->widget(0));
                found.right = static_cast<QTextEdit*>(sides->widget(1));
                found.bottom = static_cast<QTextEdit*>(splitter->widget(1));
            }
        }
    });
    EXPECT_NE(found.bottom, nullptr) << "no new comparison window";
    return found;
}

std::string textOf(QTextEdit* edit) {
    std::string text;
    onGui([&] { text = edit->toPlainText().toStdString(); });
    return text;
}

// The colour of the first character of a line.
std::string lineColor(QTextEdit* edit, int line) {
    std::string color;
    onGui([&] {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        // A QTextCursor reports the format of the character before it, so it has to step past the
        // first character to read that one's color.
        cursor.movePosition(QTextCursor::NextCharacter);
        color = GColor::convertQColorToColor(cursor.charFormat().foreground().color());
    });
    return color;
}

// Goes from text to number and back, which puts a color constant into the same spelling that
// convertQColorToColor gives. Without this, two spellings of one color would compare as different.
std::string normalized(const std::string& color) {
    return GColor::convertRGBToColor(GColor::convertColorToRGB(color));
}

bool isShown(const DiffWindow& diff) {
    bool shown = false;
    onGui([&] { shown = diff.window->isVisible(); });
    return shown;
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

} // namespace

TEST(GDiffGuiTest, SidePanesNumberTheirLinesUnderATitle) {
    DiffWindow diff = showDiff("one\ntwo\n", "one\n\tthree\n");
    // The title is indented by the label width, one digit and two blanks. A tab in the text
    // appears as a backslash and a t, and the final newline does not produce a numbered empty
    // line.
    EXPECT_EQ(textOf(diff.left), "   Expected Output:\n1  one\n2  two\n");
    EXPECT_EQ(textOf(diff.right), "   Your Output:\n1  one\n2  \\tthree\n");
    std::string numbers = GWindow::chooseLightDarkModeColor(GDiffGui::COLOR_LINE_NUMBERS,
                                                            GDiffGui::COLOR_LINE_NUMBERS_DARK_MODE);
    EXPECT_EQ(lineColor(diff.left, 1), normalized(numbers));
    EXPECT_TRUE(isShown(diff));
    std::string title;
    onGui([&] { title = diff.window->windowTitle().toStdString(); });
    EXPECT_EQ(title, "Compare Output");
}

TEST(GDiffGuiTest, LabelsAreAsWideAsTheLargestNumber) {
    struct Case {
        int lines;
        std::string firstLines;
    };
    // The title counts as a line: nine lines of text make ten.
    for (const Case& c : {Case{8, "   Expected Output:\n1  line 1\n"},
                          Case{9, "    Expected Output:\n 1  line 1\n"}}) {
        // Eight lines and the title make nine, which needs one digit. Nine lines and the title
        // make ten, so labels are padded to two characters and the title moves one blank to the
        // right.
        DiffWindow diff = showDiff(numberedLines(c.lines), "");
        std::string text = textOf(diff.left);
        EXPECT_EQ(text.substr(0, c.firstLines.size()), c.firstLines) << c.lines;
    }
}

TEST(GDiffGuiTest, DifferencesPaneColoursExpectedAndActualLines) {
    DiffWindow diff = showDiff("same\nold\n", "same\nnew\n");
    std::string bottom = textOf(diff.bottom);
    EXPECT_EQ(bottom.rfind("Differences:\n", 0), 0u) << bottom;
    EXPECT_NE(bottom.find("EXPECTED < old"), std::string::npos) << bottom;
    EXPECT_NE(bottom.find("STUDENT  > new"), std::string::npos) << bottom;
    std::string expected = GWindow::chooseLightDarkModeColor(GDiffGui::COLOR_EXPECTED,
                                                             GDiffGui::COLOR_EXPECTED_DARK_MODE);
    std::string student = GWindow::chooseLightDarkModeColor(GDiffGui::COLOR_STUDENT,
                                                            GDiffGui::COLOR_STUDENT_DARK_MODE);
    // Without these flags the test would pass even if no line carried either prefix, since the
    // color checks would never run.
    bool sawExpected = false;
    bool sawStudent = false;
    onGui([&] {
        for (QTextBlock block = diff.bottom->document()->begin(); block.isValid();
             block = block.next()) {
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::NextCharacter);
            std::string color =
                GColor::convertQColorToColor(cursor.charFormat().foreground().color());
            if (block.text().startsWith("EXPECTED <")) {
                sawExpected = true;
                EXPECT_EQ(color, normalized(expected));
            } else if (block.text().startsWith("STUDENT  >")) {
                sawStudent = true;
                EXPECT_EQ(color, normalized(student));
            }
        }
    });
    EXPECT_TRUE(sawExpected && sawStudent);
}

TEST(GDiffGuiTest, EqualTextsHaveNoDifferences) {
    DiffWindow diff = showDiff("a\nb\n", "a\nb\n");
    EXPECT_EQ(textOf(diff.bottom), "Differences:\nNo differences found\n");
}

TEST(GDiffGuiTest, PanesAreReadOnlyUnwrappedAndUseTheConsoleFontWithoutMakingAConsole) {
    DiffWindow diff = showDiff("a\n", "b\n");
    // Asked after the window is up and before getDefaultFont is called, so it shows that building
    // the panes took the console's font without creating the console.
    EXPECT_FALSE(GConsoleWindow::isInitialized());
    QFont expected = GFont::toQFont(GConsoleWindow::getDefaultFont());
    onGui([&] {
        for (QTextEdit* pane : {diff.left, diff.right, diff.bottom}) {
            EXPECT_TRUE(pane->isReadOnly());
            EXPECT_EQ(pane->lineWrapMode(), QTextEdit::NoWrap);
            EXPECT_EQ(pane->font().family(), expected.family());
            EXPECT_EQ(pane->font().pointSize(), expected.pointSize());
        }
    });
}

TEST(GDiffGuiTest, EscapeInAnyPaneHidesTheWindow) {
    for (int pane = 0; pane < 3; pane++) {
        DiffWindow diff = showDiff("a\n", "b\n");
        QWidget* panes[] = {diff.left, diff.right, diff.bottom};
        // An ordinary key goes first, to show that the window does not close on just any key
        // press.
        sendKey(panes[pane], QEvent::KeyPress, Qt::Key_A, "a");
        EXPECT_TRUE(isShown(diff)) << "only Escape hides it";
        sendKey(panes[pane], QEvent::KeyPress, Qt::Key_Escape, QString(QChar(27)));
        EXPECT_TRUE(waitUntil([&] { return !diff.window->isVisible(); })) << pane;
    }
}

TEST(GDiffGuiTest, ScrollingOneSideMovesTheOtherWithinItsRange) {
    DiffWindow diff = showDiff(numberedLines(300), numberedLines(100));
    // 300 lines against 100 give the left side the longer scroll range. The ranges depend on the
    // finished layout, so the test waits for them before it scrolls.
    ASSERT_TRUE(waitUntil([&] {
        return diff.left->verticalScrollBar()->maximum() >
               diff.right->verticalScrollBar()->maximum();
    }));
    onGui([&] { diff.left->verticalScrollBar()->setValue(10); });
    EXPECT_TRUE(waitUntil([&] { return diff.right->verticalScrollBar()->value() == 10; }));
    onGui([&] {
        diff.left->verticalScrollBar()->setValue(diff.left->verticalScrollBar()->maximum());
    });
    // The left maximum lies beyond the right side's range, so the right side must stop at its own
    // end.
    EXPECT_TRUE(waitUntil([&] {
        return diff.right->verticalScrollBar()->value() ==
               diff.right->verticalScrollBar()->maximum();
    }));
    // The link works in both directions. The value 5 differs from where both sides stand now, so
    // the left side has to move to reach it.
    onGui([&] { diff.right->verticalScrollBar()->setValue(5); });
    EXPECT_TRUE(waitUntil([&] { return diff.left->verticalScrollBar()->value() == 5; }));
}
