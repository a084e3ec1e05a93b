// The console's menus, tool bar and the small commands behind them.
#include "console/consolewindow.h"

#include <QAction>
#include <QKeySequence>
#include <QPixmap>
#include <cstdio>

#include "graphics/goptionpane.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "private/version.h"

namespace {

// 59 characters: 20 equals signs, 19 for the words with their spaces, 20 more. It holds no line
// break, so each use in clearConsole ends the line itself.
const std::string CLEAR_BANNER =
    std::string(20, '=') + " (console cleared) " + std::string(20, '=');

} // namespace

// A menu is made under its label with the mnemonic, "&File", and addressed afterwards without it,
// "File", so renaming one means changing each call that names it. Each handler captures this and
// calls a method of the window, so the actions must not outlive it.
void GConsoleWindow::_initMenuBar() {
    addToolbar("");

    addMenu("&File");
    // setShortcuts with a standard key binds the whole list the platform has for it, which can be
    // several keys or none.
    addMenuItem("File", "&Save", QPixmap(":/save"), [this] {
        save();
    })->setShortcuts(QKeySequence::Save);
    addMenuItem("File", "Save &As...", QPixmap(":/save_as"), [this] {
        saveAs("");
    })->setShortcuts(QKeySequence::SaveAs);
    addMenuSeparator("File");
    addMenuItem("File", "&Print", QPixmap(":/print"), [this] {
        showPrintDialog();
    })->setShortcuts(QKeySequence::Print);
    // Found by its label without the &, so this must come after the item is added. A disabled
    // action does not answer its shortcut either.
    setMenuItemEnabled("File", "Print", false);
    addMenuSeparator("File");
    addMenuItem("File", "&Load Input Script...", QPixmap(":/load_input_script"),
                [this] { showInputScriptDialog(); });
    addToolbarItem("Load Input Script...", QPixmap(":/load_input_script"),
                   [this] { showInputScriptDialog(); });
    addMenuItem("File", "&Compare Output...", QPixmap(":/compare_output"),
                [this] { showCompareOutputDialog(); });
    addToolbarItem("Compare Output...", QPixmap(":/compare_output"),
                   [this] { showCompareOutputDialog(); });
    addMenuItem("File", "&Quit", QPixmap(":/quit"), [this] {
        close();
    })->setShortcuts(QKeySequence::Quit);

    addToolbarSeparator();
    addMenu("&Edit");
    addMenuItem("Edit", "Cu&t", QPixmap(":/cut"), [this] {
        clipboardCut();
    })->setShortcuts(QKeySequence::Cut);
    addMenuItem("Edit", "&Copy", QPixmap(":/copy"), [this] {
        clipboardCopy();
    })->setShortcuts(QKeySequence::Copy);
    addToolbarItem("Copy", QPixmap(":/copy"), [this] { clipboardCopy(); });
    addMenuItem("Edit", "&Paste", QPixmap(":/paste"), [this] {
        clipboardPaste();
    })->setShortcuts(QKeySequence::Paste);
    addToolbarItem("Paste", QPixmap(":/paste"), [this] { clipboardPaste(); });
    addMenuItem("Edit", "Select &All", QPixmap(":/select_all"), [this] {
        selectAll();
    })->setShortcuts(QKeySequence::SelectAll);
    // Qt has no standard key for clearing a console, so a single sequence is spelled out and set
    // with setShortcut.
    addMenuItem("Edit", "C&lear Console", QPixmap(":/clear_console"), [this] {
        clearConsole();
    })->setShortcut(QKeySequence::fromString("Ctrl+L", QKeySequence::NativeText));
    addToolbarItem("Clear Console", QPixmap(":/clear_console"), [this] { clearConsole(); });

    addToolbarSeparator();
    addMenu("&Options");
    addMenuItem("Options", "&Font...", QPixmap(":/font"), [this] { showFontDialog(); });
    addToolbarItem("Font...", QPixmap(":/font"), [this] { showFontDialog(); });
    // true picks the background colour, false the text colour; the tool bar buttons must pass the
    // same value.
    addMenuItem("Options", "&Background Color...", QPixmap(":/background_color"),
                [this] { showColorDialog(true); });
    addToolbarItem("Background Color...", QPixmap(":/background_color"),
                   [this] { showColorDialog(true); });
    addMenuItem("Options", "&Text Color...", QPixmap(":/text_color"),
                [this] { showColorDialog(false); });
    addToolbarItem("Text Color...", QPixmap(":/text_color"), [this] { showColorDialog(false); });

    addToolbarSeparator();
    addMenu("&Help");
    addMenuItem("Help", "&About...", QPixmap(":/about"), [this] {
        showAboutDialog();
    })->setShortcuts(QKeySequence::HelpContents);
    addToolbarItem("About...", QPixmap(":/about"), [this] { showAboutDialog(); });
}

// The record of all output is kept: a later comparison still sees the cleared text.
void GConsoleWindow::clearConsole() {
    // With clearing disabled the old text stays and the banner only marks the place in the output.
    if (!isClearEnabled()) {
        println(CLEAR_BANNER, false);
        return;
    }
    std::fprintf(stdout, "%s\n", CLEAR_BANNER.c_str());
    // Output to a pipe or file is buffered, so without the flush the banner could appear much
    // later.
    std::fflush(stdout);
    GThread::runOnQtGuiThread([this] {
        // Locked inside the task, so the calling thread does not hold the mutex while handing
        // over. The line editor takes its input lock before this mutex; taking that lock in here
        // would reverse the order and could deadlock.
        std::lock_guard<std::mutex> locker(_outputMutex);
        // A half-typed line leaves the screen too, but the line editor still holds its text: with
        // "abc" typed, repairUserInputArea appends "abc" again before the next output.
        _textArea->clearText();
    });
}

void GConsoleWindow::showAboutDialog() {
    // Made once; a failed making is tried again on the next call.
    static const std::string ABOUT_MESSAGE = version::getLibraryInfoPanelMessage();
    GOptionPane::showMessageDialog(getWidget(), ABOUT_MESSAGE, "About Tolvane C++ Library",
                                   GOptionPane::MESSAGE_ABOUT);
}

void GConsoleWindow::showPrintDialog() {}
