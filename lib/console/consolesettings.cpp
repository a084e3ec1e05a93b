/*
 * Loads, checks and saves the console's font and colours, and writes the console's text to a file.
 * Loading splits the settings file into keys and values and passes each known key's value through
 * a check before its setter sees it. The font and colour dialogs change this window first and then
 * offer to store the settings for later ones. Saving the text remembers the last file name that
 * worked, which save uses again.
 */
#include "console/consolesettings.h"

#include "console/consolelineeditor.h"
#include "console/consolewindow.h"
#include "graphics/gcolor.h"
#include "graphics/gcolorchooser.h"
#include "graphics/gfilechooser.h"
#include "graphics/gfontchooser.h"
#include "graphics/goptionpane.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/strlib.h"

namespace tolvanelib {

std::string getConsoleSettingsPath() {
    return getTempDirectory() + "/" + GConsoleWindow::CONFIG_FILE_NAME;
}

// Only the ends of a line are trimmed, and a "#" makes a comment only at its start:
// "Background=#FFFFFF" gives the key "background" and the value "#FFFFFF".
Vector<ConsoleSetting> parseConsoleSettings(const std::string& text) {
    Vector<ConsoleSetting> settings;
    for (const std::string& rawLine : stringSplit(text, "\n")) {
        std::string line = trim(rawLine);
        if (line.empty() || startsWith(line, "#")) {
            continue;
        }
        Vector<std::string> parts = stringSplit(line, "=");
        if (parts.size() < 2) {
            continue;
        }
        settings.add(ConsoleSetting{toLowerCase(parts[0]), parts[1]});
    }
    return settings;
}

std::string formatConsoleSettings(const std::string& background, const std::string& foreground,
                                  const std::string& font) {
    // The leading "#" makes parseConsoleSettings skip this line; the three keys below must match
    // those loadConfiguration looks for.
    return "# Tolvane C++ library configuration file\n"
           "background=" +
           background + "\nforeground=" + foreground + "\nfont=" + font + "\n";
}

// An empty colour means "never set" to the setters: it names no colour here.
bool isValidSettingsColor(const std::string& value) {
    if (value.empty()) {
        return false;
    }
    try {
        // The result is dropped: only whether the call throws counts.
        GColor::convertColorToRGB(value);
        return true;
    } catch (const ErrorException&) {
        return false;
    }
}

// A family, and a size of at least one point where a size is given.
bool isValidSettingsFont(const std::string& value) {
    Vector<std::string> pieces = stringSplit(trim(value), "-");
    if (pieces.isEmpty() || trim(pieces[0]).empty()) {
        return false;
    }
    // Piece 0 is the family. "Arial-12-Bold" passes, since "Bold" is no integer; "Arial-0" is
    // refused because 0 is below 1.
    for (int i = 1; i < pieces.size(); i++) {
        std::string piece = trim(pieces[i]);
        if (stringIsInteger(piece) && stringToInteger(piece) < 1) {
            return false;
        }
    }
    return true;
}

} // namespace tolvanelib

// Anyone may put something of this name into a shared temporary folder: only a small regular
// file is read, so that a directory, a pipe or a huge file never stops a program from starting.
void GConsoleWindow::loadConfiguration() {
    std::string text;
    std::string path = tolvanelib::getConsoleSettingsPath();
    if (!fileExists(path) ||
        !tolvanelib::readEntireFileUpTo(path, text, tolvanelib::SETTINGS_FILE_SIZE_LIMIT)) {
        return;
    }
    // Settings are applied in file order, so the last valid one of a repeated key stands. An
    // unknown key or a refused value changes nothing.
    for (const tolvanelib::ConsoleSetting& setting : tolvanelib::parseConsoleSettings(text)) {
        if (setting.key == "font" && tolvanelib::isValidSettingsFont(setting.value)) {
            setFont(setting.value);
        } else if (setting.key == "background" && tolvanelib::isValidSettingsColor(setting.value)) {
            setBackground(setting.value);
        } else if (setting.key == "foreground" && tolvanelib::isValidSettingsColor(setting.value)) {
            setForeground(setting.value);
        }
    }
}

// A failed write is not reported: the console works on with its settings.
void GConsoleWindow::saveConfiguration(bool prompt) {
    // With prompt false no question is asked and the file is written at once.
    if (prompt && GOptionPane::showConfirmDialog(
                      getWidget(), "Make this the default for future console windows?",
                      "Save configuration?", GOptionPane::CONFIRM_YES_NO) == 0) {
        return;
    }
    writeEntireFileAtomically(tolvanelib::getConsoleSettingsPath(),
                              tolvanelib::formatConsoleSettings(_textArea->getBackground(),
                                                                getOutputColor(),
                                                                _textArea->getFont()));
}

void GConsoleWindow::showFontDialog() {
    std::string font = GFontChooser::showDialog(getWidget(), "", _textArea->getFont());
    if (font.empty()) {
        return;
    }
    // Applied before the question, so that a "no" there keeps the font in this window and leaves
    // the file alone.
    _textArea->setFont(font);
    saveConfiguration(true);
}

void GConsoleWindow::showColorDialog(bool background) {
    std::string start = background ? _textArea->getBackground() : _textArea->getForeground();
    std::string color = GColorChooser::showDialog(getWidget(), "", start);
    if (color.empty()) {
        return;
    }
    if (background) {
        setBackground(color);
    } else {
        setOutputColor(color);
    }
    saveConfiguration(true);
}

void GConsoleWindow::save() {
    saveAs(_lastSaveFileName);
}

// A failed save is reported and forgets the file name, so that the next Save asks again.
void GConsoleWindow::saveAs(const std::string& filename) {
    // A copy is needed because save passes _lastSaveFileName itself by reference: the clear()
    // below would otherwise empty the name that the message shows.
    std::string target = filename;
    if (target.empty()) {
        target = GFileChooser::showSaveDialog(getWidget(), "", getHead(_lastSaveFileName), "");
    }
    // Without a chosen name nothing is written, and the last file name stays as it was.
    if (target.empty()) {
        return;
    }
    std::string text;
    // Output is appended to the transcript on the GUI thread, so it is read there too. The lambda
    // fills text by reference, so it must have run before the write below.
    GThread::runOnQtGuiThread(
        [this, &text] { text = _transcript.getShownText() + _lineEditor->getUserInput(); });
    if (!writeEntireFileAtomically(target, text)) {
        _lastSaveFileName.clear();
        GOptionPane::showMessageDialog(getWidget(), "Could not save the console text to " + target,
                                       "Save failed", GOptionPane::MESSAGE_CRITICAL);
        return;
    }
    _lastSaveFileName = target;
}
