/*
 * Pairs a check box object with the Qt widget that holds its state. The constructor builds the
 * widget on the GUI thread, and the widget passes state changes, keys and double clicks back to
 * its owner. Either side may go first, so each destructor breaks the link to the other.
 */
#include "graphics/gcheckbox.h"

#include <QMouseEvent>

#include "graphics/gthread.h"

GCheckBox::GCheckBox(const std::string& text, bool checked, QWidget* parent) {
    GThread::runOnQtGuiThread([this, checked, parent] {
        _widget = new _Internal_QCheckBox(this, checked, getInternalParent(parent));
    });
    // Needs the widget created above, since the text is stored only there.
    setText(text);
    setVisible(false);
}

GCheckBox::~GCheckBox() {
    tolvanelib::detachWidget(_widget);
}

std::string GCheckBox::getType() const {
    return "GCheckBox";
}

_Internal_QCheckBox::_Internal_QCheckBox(GCheckBox* checkBox, bool checked, QWidget* parent)
    : InteractorWidget(checkBox, "_Internal_QCheckBox", parent) {
    // Set before the signal is connected, so the initial state fires no "change".
    setChecked(checked);
    connect(this, &QCheckBox::stateChanged, this, &_Internal_QCheckBox::handleStateChange);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QCheckBox::~_Internal_QCheckBox() {
    if (GCheckBox* checkBox = owner()) {
        checkBox->_widget = nullptr;
    }
}

void _Internal_QCheckBox::handleStateChange(int /*state*/) {
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "change");
}

void _Internal_QCheckBox::keyPressEvent(QKeyEvent* event) {
    keyPressToOwner(event);
}

void _Internal_QCheckBox::keyReleaseEvent(QKeyEvent* event) {
    keyReleaseToOwner(event);
}

void _Internal_QCheckBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Decided before the signal goes out, so the slots' work cannot alter the answer.
    const bool ownerTakesIt = doubleClickReachesOwner(event);
    emit doubleClicked();
    if (ownerTakesIt) {
        fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
    }
}
