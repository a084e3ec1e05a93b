/*
 * Shows Qt's colour dialog and returns the choice as a colour string. The overloads turn a window
 * into its widget and a packed colour into a string, then end in the one that takes a QWidget and
 * a string.
 */
#include "graphics/gcolorchooser.h"

#include <QColorDialog>

#include "graphics/gcolor.h"
#include "graphics/goptionpane.h"
#include "graphics/gwindow.h"

std::string GColorChooser::showDialog(const std::string& title, const std::string& initialColor) {
    // The cast picks the QWidget overload; a bare nullptr would fit GWindow* as well.
    return showDialog(static_cast<QWidget*>(nullptr), title, initialColor);
}

std::string GColorChooser::showDialog(GWindow* parent, const std::string& title,
                                      const std::string& initialColor) {
    return showDialog(parent ? parent->getWidget() : nullptr, title, initialColor);
}

std::string GColorChooser::showDialog(QWidget* parent, const std::string& title,
                                      const std::string& initialColor) {
    // Converted here so that a bad colour raises on the caller's thread.
    QColor start = initialColor.empty() ? QColor(Qt::white) : GColor::toQColor(initialColor);
    // Stays empty unless a colour is chosen: a cancelled dialog returns an invalid QColor.
    std::string result;
    tolvanelib::runModalDialog([&result, parent, title, start] {
        QColor chosen = QColorDialog::getColor(start, parent, QString::fromStdString(title));
        if (chosen.isValid()) {
            result = GColor::convertQColorToColor(chosen);
        }
    });
    return result;
}

std::string GColorChooser::showDialog(const std::string& title, int initialRgb) {
    return showDialog(static_cast<QWidget*>(nullptr), title, initialRgb);
}

std::string GColorChooser::showDialog(GWindow* parent, const std::string& title, int initialRgb) {
    return showDialog(parent ? parent->getWidget() : nullptr, title, initialRgb);
}

std::string GColorChooser::showDialog(QWidget* parent, const std::string& title, int initialRgb) {
    // Only the low 24 bits count, so an alpha byte in initialRgb is dropped.
    return showDialog(parent, title, GColor::convertRGBToColor(initialRgb));
}
