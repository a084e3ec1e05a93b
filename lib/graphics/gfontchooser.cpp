/*
 * Turns the initial font string into a QFont, shows Qt's font dialog through
 * tolvanelib::runModalDialog and turns the choice back into a font string.
 */
#include "graphics/gfontchooser.h"

#include <QFontDialog>

#include "graphics/gfont.h"
#include "graphics/goptionpane.h"
#include "graphics/gwindow.h"

std::string GFontChooser::showDialog(const std::string& title, const std::string& initialFont) {
    return showDialog(static_cast<QWidget*>(nullptr), title, initialFont);
}

std::string GFontChooser::showDialog(GWindow* parent, const std::string& title,
                                     const std::string& initialFont) {
    return showDialog(parent ? parent->getWidget() : nullptr, title, initialFont);
}

std::string GFontChooser::showDialog(QWidget* parent, const std::string& title,
                                     const std::string& initialFont) {
    QFont start = GFont::toQFont(initialFont);
    std::string result;
    tolvanelib::runModalDialog([&result, parent, title, start] {
        bool accepted = false;
        QFont chosen =
            QFontDialog::getFont(&accepted, start, parent, QString::fromStdString(title));
        // On cancel getFont returns the starting font, so the flag has to be checked; without it a
        // cancelled dialog would look like a choice.
        if (accepted) {
            result = GFont::toFontString(chosen);
        }
    });
    return result;
}
