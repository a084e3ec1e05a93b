/*
 * Shows dialogs on the GUI thread on behalf of the caller. The overloads without a parent or with
 * a GWindow forward to the one that takes a QWidget, which converts the strings, fills in a
 * default title and passes a lambda to runModalDialog; an answer comes back through local
 * variables captured by reference, which works because that call waits. The text window is the
 * exception: it is put together from the library's own window, text area and button, and stays
 * open after the function returns.
 */
#include "graphics/goptionpane.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <vector>

#include "graphics/gbutton.h"
#include "graphics/gevent.h"
#include "graphics/grepaintscheduler.h"
#include "graphics/gtextarea.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "system/error.h"

namespace {

const int ESCAPE_KEY = 27;
const int DEFAULT_TEXT_ROWS = 20;
const int DEFAULT_TEXT_COLUMNS = 80;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

std::string orDefault(const std::string& title, const std::string& defaultTitle) {
    return title.empty() ? defaultTitle : title;
}

QWidget* widgetOf(GWindow* window) {
    return window ? window->getWidget() : nullptr;
}

// Gives each button the first of its first three characters that no other
// button has taken, trying every button's first character before any second.
void addMnemonics(const std::vector<QPushButton*>& buttons, const std::vector<QString>& texts) {
    // With "Save", "Skip" and "Stop", the first pass gives S to Save and skips the other two; the
    // second gives k to Skip and t to Stop, so they read "&Save", "S&kip" and "S&top". A button
    // whose first three characters are all taken keeps its plain text and gets no shortcut.
    QSet<QChar> taken;
    std::vector<bool> done(buttons.size(), false);
    for (int i = 0; i < 3; i++) {
        for (size_t k = 0; k < buttons.size(); k++) {
            const QString& text = texts[k];
            // The length test comes before text[i] is read, so a short or empty text is passed
            // over.
            if (done[k] || i >= text.length() || taken.contains(text[i])) {
                continue;
            }
            taken.insert(text[i]);
            buttons[k]->setText(text.left(i) + "&" + text.mid(i));
            // Must follow setText, which resets the shortcut to Alt plus the marked letter; this
            // makes the letter work on its own.
            buttons[k]->setShortcut(QKeySequence(QString(text[i])));
            done[k] = true;
        }
    }
}

} // namespace

int GOptionPane::showConfirmDialog(const std::string& message, const std::string& title,
                                   ConfirmType type) {
    // The cast picks the QWidget overload; a bare nullptr would fit the GWindow one just as well
    // and not compile.
    return showConfirmDialog(static_cast<QWidget*>(nullptr), message, title, type);
}

int GOptionPane::showConfirmDialog(GWindow* parent, const std::string& message,
                                   const std::string& title, ConfirmType type) {
    return showConfirmDialog(widgetOf(parent), message, title, type);
}

int GOptionPane::showConfirmDialog(QWidget* parent, const std::string& message,
                                   const std::string& title, ConfirmType type) {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    // The button that confirms nothing is the default in each case, so pressing Enter at once does
    // not confirm.
    switch (type) {
    case CONFIRM_YES_NO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        break;
    case CONFIRM_YES_NO_CANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        defaultButton = QMessageBox::Cancel;
        break;
    case CONFIRM_OK_CANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        defaultButton = QMessageBox::Cancel;
        break;
    default:
        // Reached, for example, by a number cast to ConfirmType. defaultButton is not set on this
        // path, so what follows relies on error not returning.
        error("GOptionPane::showConfirmDialog: Illegal dialog type");
    }
    QString qtitle = toQString(orDefault(title, "Select an option"));
    QString qmessage = toQString(message);
    int result = -1;
    // result is written on the GUI thread and read here only after the dialog has closed, so a
    // reference to it is enough.
    tolvanelib::runModalDialog([&result, parent, qtitle, qmessage, buttons, defaultButton] {
        QMessageBox::StandardButton answer =
            QMessageBox::question(parent, qtitle, qmessage, buttons, defaultButton);
        result = answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
    });
    return result;
}

std::string GOptionPane::showInputDialog(const std::string& message, const std::string& title,
                                         const std::string& initialValue) {
    return showInputDialog(static_cast<QWidget*>(nullptr), message, title, initialValue);
}

std::string GOptionPane::showInputDialog(GWindow* parent, const std::string& message,
                                         const std::string& title,
                                         const std::string& initialValue) {
    return showInputDialog(widgetOf(parent), message, title, initialValue);
}

std::string GOptionPane::showInputDialog(QWidget* parent, const std::string& message,
                                         const std::string& title,
                                         const std::string& initialValue) {
    QString qtitle = toQString(orDefault(title, "Type a value"));
    QString qmessage = toQString(message);
    QString qinitial = toQString(initialValue);
    std::string result;
    tolvanelib::runModalDialog([&result, parent, qtitle, qmessage, qinitial] {
        // Cancelling yields an empty string, the same as accepting an empty field, so the caller
        // cannot tell them apart.
        result = QInputDialog::getText(parent, qtitle, qmessage, QLineEdit::Normal, qinitial)
                     .toStdString();
    });
    return result;
}

void GOptionPane::showMessageDialog(const std::string& message, const std::string& title,
                                    MessageType type) {
    showMessageDialog(static_cast<QWidget*>(nullptr), message, title, type);
}

void GOptionPane::showMessageDialog(GWindow* parent, const std::string& message,
                                    const std::string& title, MessageType type) {
    showMessageDialog(widgetOf(parent), message, title, type);
}

void GOptionPane::showMessageDialog(QWidget* parent, const std::string& message,
                                    const std::string& title, MessageType type) {
    int kind = static_cast<int>(type);
    // Compared as a number because -1 and 3, which have no name in the enum, are let through; 5 or
    // -2 is an error.
    if (kind < -1 || kind > MESSAGE_ABOUT) {
        error("GOptionPane::showMessageDialog: Illegal dialog type");
    }
    QString qtitle = toQString(orDefault(title, "Message"));
    QString qmessage = toQString(message);
    tolvanelib::runModalDialog([kind, parent, qtitle, qmessage] {
        switch (kind) {
        case MESSAGE_CRITICAL:
            QMessageBox::critical(parent, qtitle, qmessage);
            break;
        case MESSAGE_WARNING:
            QMessageBox::warning(parent, qtitle, qmessage);
            break;
        case MESSAGE_ABOUT:
            QMessageBox::about(parent, qtitle, qmessage);
            break;
        default:
            QMessageBox::information(parent, qtitle, qmessage);
            break;
        }
    });
}

std::string GOptionPane::showOptionDialog(const std::string& message,
                                          const Vector<std::string>& options,
                                          const std::string& title,
                                          const std::string& initiallySelected) {
    return showOptionDialog(static_cast<QWidget*>(nullptr), message, options, title,
                            initiallySelected);
}

std::string GOptionPane::showOptionDialog(GWindow* parent, const std::string& message,
                                          const Vector<std::string>& options,
                                          const std::string& title,
                                          const std::string& initiallySelected) {
    return showOptionDialog(widgetOf(parent), message, options, title, initiallySelected);
}

std::string GOptionPane::showOptionDialog(QWidget* parent, const std::string& message,
                                          const Vector<std::string>& options,
                                          const std::string& title,
                                          const std::string& /*initiallySelected*/) {
    QString qtitle = toQString(orDefault(title, "Select an option"));
    QString qmessage = toQString(message);
    std::vector<QString> texts;
    for (const std::string& option : options) {
        texts.push_back(toQString(option));
    }
    int chosen = -1;
    int cancelIndex = -1;
    tolvanelib::runModalDialog([&chosen, &cancelIndex, parent, qtitle, qmessage, texts] {
        QMessageBox box(parent);
        box.setText(qmessage);
        box.setWindowTitle(qtitle);
        box.setAttribute(Qt::WA_QuitOnClose, false);
        std::vector<QPushButton*> buttons;
        for (size_t k = 0; k < texts.size(); k++) {
            buttons.push_back(box.addButton(texts[k], QMessageBox::ActionRole));
            // Only the first option that reads exactly "Cancel" becomes the escape button; a
            // second one would be returned as an ordinary choice.
            if (cancelIndex < 0 && texts[k] == "Cancel") {
                cancelIndex = static_cast<int>(k);
                box.setEscapeButton(buttons.back());
            }
        }
        // Changes the button labels but not texts or options, so the caller gets its text back
        // without the added ampersand.
        addMnemonics(buttons, texts);
        box.exec();
        // Has to happen inside the lambda, while the box and its buttons still exist. If no button
        // was clicked, chosen stays -1.
        for (size_t k = 0; k < buttons.size(); k++) {
            if (box.clickedButton() == buttons[k]) {
                chosen = static_cast<int>(k);
            }
        }
    });
    // With {"Save", "Cancel"}, cancelIndex is 1: clicking Save sets chosen to 0 and returns
    // "Save", clicking Cancel sets it to 1 and returns an empty string. Without a Cancel option
    // cancelIndex stays -1, and only a missing choice ends here.
    if (chosen < 0 || chosen == cancelIndex) {
        return "";
    }
    return options[chosen];
}

void GOptionPane::showTextFileDialog(const std::string& fileText, const std::string& title,
                                     int rows, int cols) {
    showTextFileDialog(static_cast<QWidget*>(nullptr), fileText, title, rows, cols);
}

void GOptionPane::showTextFileDialog(GWindow* parent, const std::string& fileText,
                                     const std::string& title, int rows, int cols) {
    showTextFileDialog(widgetOf(parent), fileText, title, rows, cols);
}

void GOptionPane::showTextFileDialog(QWidget* /*parent*/, const std::string& fileText,
                                     const std::string& title, int rows, int cols) {
    rows = rows < 1 ? DEFAULT_TEXT_ROWS : rows;
    cols = cols < 1 ? DEFAULT_TEXT_COLUMNS : cols;
    // On the heap because the window outlives this call, and the listeners below keep the pointer.
    auto* window = new GWindow(true);
    window->setTitle(orDefault(title, "Text file contents"));
    // A dialog: closing it never ends the program, even as the last window.
    GThread::runOnQtGuiThread(
        [window] { window->getWidget()->setAttribute(Qt::WA_QuitOnClose, false); });

    // Appended rather than set, so that a file that looks like HTML still
    // shows as the text it is.
    auto* textArea = new GTextArea();
    textArea->appendText(fileText);
    textArea->moveCursorToStart();
    textArea->setFont(s_DEFAULT_FONT());
    textArea->setRowsColumns(rows, cols);
    window->addToRegion(textArea, GWindow::REGION_CENTER);

    auto* okButton = new GButton("&OK");
    okButton->setActionListener([window] { window->close(); });
    window->addToRegion(okButton, GWindow::REGION_SOUTH);

    // Key events go to the widget that has the focus, so the same handler is attached to the
    // window, the text area and the button.
    auto closeOnEscape = [window](GEvent event) {
        if (event.getEventType() == KEY_PRESSED && event.getKeyChar() == ESCAPE_KEY) {
            window->close();
        }
    };
    window->setKeyListener(closeOnEscape);
    textArea->setKeyListener(closeOnEscape);
    okButton->setKeyListener(closeOnEscape);

    // Packed first, since centring needs the final size, and shown last so that the window does
    // not jump.
    window->pack();
    window->center();
    window->show();
}

// showDialog must block until its dialog is closed, as QMessageBox and QInputDialog do; both the
// restored setting and the callers' results depend on it.
void tolvanelib::runModalDialog(const std::function<void()>& showDialog) {
    // Every canvas change made before the dialog is on screen when it opens.
    tolvanelib::RepaintScheduler::instance().paintPendingNow();
    GThread::runOnQtGuiThread([&showDialog] {
        // A parentless dialog would otherwise count as the last window, and
        // closing it would end the event loop under the running program.
        bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
        // Dialogs can nest: an inner call saves false and puts false back, so the setting stays
        // off until the outermost call restores the original value.
        QApplication::setQuitOnLastWindowClosed(false);
        showDialog();
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    });
}

const std::string& GOptionPane::s_DEFAULT_FONT() {
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const std::string font = "Monospaced-*-*";
    return font;
}
