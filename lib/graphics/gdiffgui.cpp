/*
 * Shows two texts side by side, with their differences below, in a window of three read-only
 * panes. showDialog creates an object whose constructor sends build to the Qt GUI thread; build
 * computes the diff, fills the panes, nests one splitter in another and shows the window. The
 * upper panes get line numbers, while lines in the lower pane are colored by their prefix. Scroll
 * events in either upper pane lead to syncScrollBars, which moves the other one.
 */
#include "graphics/gdiffgui.h"

#include <QScrollBar>
#include <QSplitter>
#include <algorithm>
#include <climits>

#include "graphics/gdiffwindows.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "private/hooks.h"
#include "system/os.h"
#include "util/diff.h"
#include "util/stringutils.h"
#include "util/strlib.h"

namespace {

using tolvanelib::diffwindows::ESCAPE_CHAR;
using tolvanelib::diffwindows::WINDOW_HEIGHT;
using tolvanelib::diffwindows::WINDOW_WIDTH;
// These have to match the line starts that diff::diff writes, two spaces after STUDENT included; a
// line that matches neither keeps the pane's own color.
const std::string EXPECTED_PREFIX = "EXPECTED <";
const std::string STUDENT_PREFIX = "STUDENT  >";

// The console's font; a program built without the console gets what would be its default.
std::string paneFont() {
    if (auto consoleFont = tolvanelib::getConsoleHooks().getFont) {
        return consoleFont();
    }
    return OS::isMac() ? "Courier New-13" : "Monospace-12";
}

QScrollBar* verticalScrollBar(GTextArea* textArea) {
    // The cast is unchecked and relies on the text area's widget being a Qt scroll area.
    return static_cast<QAbstractScrollArea*>(textArea->getWidget())->verticalScrollBar();
}

tolvanelib::ColoredText shownLine(const std::string& line, const std::string& color) {
    // The line break is added after toPrintable, so the conversion does not touch it.
    return {stringutils::toPrintable(line) + "\n", color};
}

// Two widgets sharing the splitter's length equally.
void fillSplitter(QSplitter* splitter, QWidget* first, QWidget* second) {
    splitter->addWidget(first);
    splitter->addWidget(second);
    // The stretch factors govern later resizing, and setSizes the first division. Qt scales sizes
    // that do not fit by their ratio, so two equal huge values give two halves.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({INT_MAX, INT_MAX});
}

} // namespace

const std::string GDiffGui::COLOR_EXPECTED = "#009900";
const std::string GDiffGui::COLOR_EXPECTED_DARK_MODE = "#55ff44";
const std::string GDiffGui::COLOR_LINE_NUMBERS = "#888888";
const std::string GDiffGui::COLOR_LINE_NUMBERS_DARK_MODE = "#aaaaaa";
const std::string GDiffGui::COLOR_STUDENT = "#bb0000";
const std::string GDiffGui::COLOR_STUDENT_DARK_MODE = "#f47862";

void GDiffGui::showDialog(const std::string& name1, const std::string& text1,
                          const std::string& name2, const std::string& text2, int diffFlags,
                          bool flag) {
    // The pointer is not kept: the object has to live on, because the window's listeners capture
    // it.
    new GDiffGui(name1, text1, name2, text2, diffFlags, flag);
}

GDiffGui::GDiffGui(const std::string& name1, const std::string& text1, const std::string& name2,
                   const std::string& text2, int diffFlags, bool /*flag*/)
    : _window(nullptr), _hsplitter(nullptr), _vsplitter(nullptr), _textAreaLeft(nullptr),
      _textAreaRight(nullptr), _textAreaBottom(nullptr), _hsplitterInteractor(nullptr),
      _vsplitterInteractor(nullptr) {
    // Qt widgets may be touched only on the GUI thread. The strings are captured by value, so the
    // lambda does not depend on the caller's arguments still existing.
    GThread::runOnQtGuiThread([=] { build(name1, text1, name2, text2, diffFlags); });
}

// The window and its widgets stay until the program ends.
GDiffGui::~GDiffGui() = default;

void GDiffGui::build(const std::string& name1, const std::string& text1, const std::string& name2,
                     const std::string& text2, int diffFlags) {
    std::string diffs = diff::diff(text1, text2, diffFlags);
    _window = new GWindow(WINDOW_WIDTH, WINDOW_HEIGHT, true);
    _window->setTitle("Compare Output");
    _hsplitter = new QSplitter(Qt::Horizontal, _window->getWidget());
    // Closing hides the window rather than ending its use, so the panes that the listeners work on
    // remain.
    _window->setCloseOperation(GWindow::CLOSE_HIDE);
    // A dialog: closing it never ends the program, even as the last window.
    _window->getWidget()->setAttribute(Qt::WA_QuitOnClose, false);
    std::string font = paneFont();

    _textAreaLeft = makePane(font);
    setupLeftRightText(_textAreaLeft, name1 + ":\n" + text1);
    _textAreaLeft->setEventListener("scroll", [this] { syncScrollBars(true); });

    _textAreaRight = makePane(font);
    setupLeftRightText(_textAreaRight, name2 + ":\n" + text2);
    _textAreaRight->setEventListener("scroll", [this] { syncScrollBars(false); });

    _textAreaBottom = makePane(font);
    _textAreaBottom->setText("Differences:\n");
    setupDiffText(diffs);

    fillSplitter(_hsplitter, _textAreaLeft->getWidget(), _textAreaRight->getWidget());
    _hsplitterInteractor = new GGenericInteractor<QSplitter>(_hsplitter);

    _vsplitter = new QSplitter(Qt::Vertical, _window->getWidget());
    // Adding the horizontal splitter here reparents it from the window's widget to the vertical
    // splitter, which makes the two upper panes the top half.
    fillSplitter(_vsplitter, _hsplitter, _textAreaBottom->getWidget());
    _vsplitterInteractor = new GGenericInteractor<QSplitter>(_vsplitter);
    _window->addToRegion(_vsplitterInteractor, GWindow::REGION_CENTER);

    // Key events go to the widget with the focus, so this covers Escape outside the panes, and
    // makePane gives each pane the same listener.
    _window->setKeyListener([this](GEvent event) {
        if (event.getEventType() == KEY_PRESSED && event.getKeyChar() == ESCAPE_CHAR) {
            _window->close();
        }
    });
    _window->center();
    _window->show();
}

// A read-only pane without line wrapping that hides the window on Escape.
GTextArea* GDiffGui::makePane(const std::string& font) {
    auto* pane = new GTextArea("");
    pane->setEditable(false);
    pane->setFont(font);
    // Without wrapping a line takes up one row, so equal scroll values in the upper panes stand
    // for the same line number.
    pane->setLineWrap(false);
    pane->setKeyListener([this](GEvent event) {
        if (event.getEventType() == KEY_PRESSED && event.getKeyChar() == ESCAPE_CHAR) {
            _window->close();
        }
    });
    // Panes made hidden are not shown by the splitter that takes them.
    pane->getWidget()->show();
    return pane;
}

void GDiffGui::setupLeftRightText(GTextArea* textArea, const std::string& text) {
    Vector<std::string> lines = stringSplit(text, "\n");
    int labelWidth = static_cast<int>(std::to_string(lines.size()).length());
    std::string numberColor =
        GWindow::chooseLightDarkModeColor(COLOR_LINE_NUMBERS, COLOR_LINE_NUMBERS_DARK_MODE);
    std::string textColor = textArea->getColor();
    std::vector<tolvanelib::ColoredText> pieces;
    pieces.reserve(2 * static_cast<size_t>(lines.size()));
    for (int i = 0; i < lines.size(); i++) {
        std::string label = i == 0 ? "" : std::to_string(i);
        pieces.push_back({padLeft(label, labelWidth) + "  ", numberColor});
        pieces.push_back(shownLine(lines[i], textColor));
    }
    tolvanelib::appendColoredTexts(textArea, pieces);
}

void GDiffGui::setupDiffText(const std::string& diffText) {
    std::string expectedColor =
        GWindow::chooseLightDarkModeColor(COLOR_EXPECTED, COLOR_EXPECTED_DARK_MODE);
    std::string studentColor =
        GWindow::chooseLightDarkModeColor(COLOR_STUDENT, COLOR_STUDENT_DARK_MODE);
    std::string textColor = _textAreaBottom->getColor();
    std::vector<tolvanelib::ColoredText> pieces;
    for (const std::string& line : stringSplit(diffText, "\n")) {
        std::string color = textColor;
        if (startsWith(line, EXPECTED_PREFIX)) {
            color = expectedColor;
        } else if (startsWith(line, STUDENT_PREFIX)) {
            color = studentColor;
        }
        pieces.push_back(shownLine(line, color));
    }
    tolvanelib::appendColoredTexts(_textAreaBottom, pieces);
}

// Setting the other bar fires its own scroll event, which syncs back; that
// ends because a bar set to the value it holds fires nothing.
void GDiffGui::syncScrollBars(bool left) {
    GThread::runOnQtGuiThreadAsync([this, left] {
        // The position is read when the lambda runs, not when the event fired, so a late run still
        // uses the current one.
        QScrollBar* source = verticalScrollBar(left ? _textAreaLeft : _textAreaRight);
        QScrollBar* target = verticalScrollBar(left ? _textAreaRight : _textAreaLeft);
        // Clamped to the target's range, as the texts can differ in length: 80 against a maximum
        // of 50 sets 50.
        target->setValue(std::max(0, std::min(source->value(), target->maximum())));
    });
}
