/*
 * Shows Qt's open and save dialogs and returns the chosen path as a std::string. The overloads
 * that take no parent or a GWindow reduce it to a QWidget pointer and end in the QWidget overload,
 * which hands the matching QFileDialog function to runFileDialog. That helper runs the dialog
 * through tolvanelib::runModalDialog and passes the answer back through a captured local.
 */
#include "graphics/gfilechooser.h"

#include <QFileDialog>

#include "graphics/goptionpane.h"
#include "graphics/gwindow.h"
#include "util/strlib.h"

namespace {

using FileDialog = QString (*)(QWidget*, const QString&, const QString&, const QString&, QString*,
                               QFileDialog::Options);

// The open and save functions of QFileDialog share one signature, so a function pointer is all
// that tells the two dialogs apart here.
std::string runFileDialog(FileDialog showDialog, QWidget* parent, const std::string& title,
                          const std::string& currentDir, const std::string& fileFilter) {
    std::string result;
    // result is captured by reference, so this relies on the call returning only after the dialog
    // has closed; the other values are copied into the function.
    tolvanelib::runModalDialog([&result, showDialog, parent, title, currentDir, fileFilter] {
        result =
            showDialog(parent, QString::fromStdString(title), QString::fromStdString(currentDir),
                       QString::fromStdString(GFileChooser::normalizeFileFilter(fileFilter)),
                       nullptr, QFileDialog::Options())
                .toStdString();
    });
    return result;
}

} // namespace

std::string GFileChooser::normalizeFileFilter(const std::string& fileFilter) {
    // For example, "Text (*.txt), All (*)" splits into two pieces, loses the space before "All"
    // and becomes "Text (*.txt);;All (*)". A comma inside the parentheses would split a filter
    // too, so several patterns of one filter must be separated by spaces.
    Vector<std::string> pieces = stringSplit(fileFilter, ",");
    for (std::string& piece : pieces) {
        piece = trim(piece);
    }
    return stringJoin(pieces, ";;");
}

std::string GFileChooser::showOpenDialog(const std::string& title, const std::string& currentDir,
                                         const std::string& fileFilter) {
    // The cast picks the QWidget overload; a bare nullptr would fit the GWindow overload just as
    // well and not compile.
    return showOpenDialog(static_cast<QWidget*>(nullptr), title, currentDir, fileFilter);
}

std::string GFileChooser::showOpenDialog(GWindow* parent, const std::string& title,
                                         const std::string& currentDir,
                                         const std::string& fileFilter) {
    return showOpenDialog(parent ? parent->getWidget() : nullptr, title, currentDir, fileFilter);
}

std::string GFileChooser::showOpenDialog(QWidget* parent, const std::string& title,
                                         const std::string& currentDir,
                                         const std::string& fileFilter) {
    return runFileDialog(QFileDialog::getOpenFileName, parent, title, currentDir, fileFilter);
}

std::string GFileChooser::showSaveDialog(const std::string& title, const std::string& currentDir,
                                         const std::string& fileFilter) {
    return showSaveDialog(static_cast<QWidget*>(nullptr), title, currentDir, fileFilter);
}

std::string GFileChooser::showSaveDialog(GWindow* parent, const std::string& title,
                                         const std::string& currentDir,
                                         const std::string& fileFilter) {
    return showSaveDialog(parent ? parent->getWidget() : nullptr, title, currentDir, fileFilter);
}

std::string GFileChooser::showSaveDialog(QWidget* parent, const std::string& title,
                                         const std::string& currentDir,
                                         const std::string& fileFilter) {
    return runFileDialog(QFileDialog::getSaveFileName, parent, title, currentDir, fileFilter);
}
