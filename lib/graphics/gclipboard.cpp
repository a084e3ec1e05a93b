/*
 * Reads and writes the clipboard's text from any thread, and recognises the usual key combinations
 * for copy, cut and paste. get and set first fetch the clipboard object, raising an error if there
 * is none, and then make a second trip to the GUI thread for the text. The key tests look only at
 * the event and need no clipboard.
 */
#include "graphics/gclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <functional>

#include "graphics/gthread.h"
#include "util/require.h"

namespace {

// QClipboard belongs to the GUI thread; other threads reach it through the
// bridge. Without a GUI thread (no start-up) the caller's thread is the only one.
void runOnGuiThread(const std::function<void()>& func) {
    if (GThread::qtGuiThreadExists()) {
        GThread::runOnQtGuiThread(func);
    } else {
        func();
    }
}

// Checked on the calling thread, so that a missing clipboard raises there.
QClipboard* getClipboard(const std::string& caller) {
    QClipboard* clipboard = nullptr;
    runOnGuiThread([&clipboard] {
        // Without an application object Qt has no clipboard to give, so the pointer stays null and
        // is reported below.
        if (QCoreApplication::instance()) {
            clipboard = QApplication::clipboard();
        }
    });
    require::nonNull(clipboard, caller, "clipboard");
    return clipboard;
}

bool isControlOrMeta(const QKeyEvent* event) {
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

bool isShift(const QKeyEvent* event) {
    return event->modifiers() & Qt::ShiftModifier;
}

} // namespace

std::string GClipboard::get() {
    QClipboard* clipboard = getClipboard("GClipboard::get");
    std::string text;
    // The result is written through a reference to a local, so the call must not return before the
    // lambda has run.
    runOnGuiThread(
        [clipboard, &text] { text = clipboard->text(QClipboard::Clipboard).toStdString(); });
    return text;
}

bool GClipboard::isCopy(QKeyEvent* event) {
    require::nonNull(event, "GClipboard::isCopy", "event");
    int key = event->key();
    // Further modifiers are ignored. Control+Shift+Insert therefore passes both this test and
    // isPaste, and the order in which a caller asks decides.
    return isControlOrMeta(event) && (key == Qt::Key_C || key == Qt::Key_Insert);
}

bool GClipboard::isCut(QKeyEvent* event) {
    require::nonNull(event, "GClipboard::isCut", "event");
    int key = event->key();
    return (isControlOrMeta(event) && key == Qt::Key_X) ||
           (isShift(event) && key == Qt::Key_Delete);
}

bool GClipboard::isPaste(QKeyEvent* event) {
    require::nonNull(event, "GClipboard::isPaste", "event");
    int key = event->key();
    return (isControlOrMeta(event) && key == Qt::Key_V) ||
           (isShift(event) && key == Qt::Key_Insert);
}

void GClipboard::set(const std::string& text) {
    QClipboard* clipboard = getClipboard("GClipboard::set");
    // Converted here and captured by value, so the lambda keeps its own copy.
    QString qtext = QString::fromStdString(text);
    runOnGuiThread([clipboard, qtext] { clipboard->setText(qtext, QClipboard::Clipboard); });
}
