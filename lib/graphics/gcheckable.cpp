/*
 * Carries reads and changes of a button's text and checked state over to the GUI thread. Each
 * function looks the button up inside its lambda, so the widget pointer is fetched on the thread
 * that uses it.
 */
#include "graphics/gcheckable.h"

#include <QAbstractButton>

#include "graphics/ginteractor.h"
#include "graphics/gthread.h"

namespace tolvanelib {

namespace {

// The cast is unchecked: the interactor's widget must be a live QAbstractButton.
QAbstractButton* buttonOf(const GInteractor* interactor) {
    return static_cast<QAbstractButton*>(interactor->getWidget());
}

} // namespace

std::string getButtonText(const GInteractor* interactor) {
    return readOnQtGuiThread([interactor] { return buttonOf(interactor)->text().toStdString(); });
}

void setButtonText(GInteractor* interactor, const std::string& text) {
    // Text is captured by value, so the lambda owns its copy.
    GThread::runOnQtGuiThread(
        [interactor, text] { buttonOf(interactor)->setText(QString::fromStdString(text)); });
}

bool isButtonChecked(const GInteractor* interactor) {
    return readOnQtGuiThread([interactor] { return buttonOf(interactor)->isChecked(); });
}

void setButtonChecked(GInteractor* interactor, bool checked) {
    GThread::runOnQtGuiThread([interactor, checked] { buttonOf(interactor)->setChecked(checked); });
}

} // namespace tolvanelib
