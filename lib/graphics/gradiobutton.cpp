/*
 * Creates a radio button widget on the GUI thread, puts it in a button group shared by name, and
 * passes its clicks, keys and double clicks to the owning GRadioButton. Owner and widget can each
 * go first: the owner's destructor detaches the widget, and the widget's destructor clears the
 * owner's pointer.
 */
#include "graphics/gradiobutton.h"

#include <QButtonGroup>
#include <QMouseEvent>

#include "graphics/gthread.h"

Map<std::string, QButtonGroup*> GRadioButton::_buttonGroups;

GRadioButton::GRadioButton(const std::string& text, const std::string& group, bool checked,
                           QWidget* parent) {
    GThread::runOnQtGuiThread([this, group, checked, parent] {
        auto* button = new _Internal_QRadioButton(this, checked, getInternalParent(parent));
        _widget = button;
        // A QButtonGroup is exclusive by default, so adding a button that is already checked
        // unchecks the one that was.
        getButtonGroup(group)->addButton(button);
    });
    setText(text);
    setVisible(false);
}

QButtonGroup* GRadioButton::getButtonGroup(const std::string& group) {
    if (!_buttonGroups.containsKey(group)) {
        _buttonGroups.put(group, new QButtonGroup());
    }
    return _buttonGroups.get(group);
}

GRadioButton::~GRadioButton() {
    tolvanelib::detachWidget(_widget);
}

std::string GRadioButton::getType() const {
    return "GRadioButton";
}

_Internal_QRadioButton::_Internal_QRadioButton(GRadioButton* radioButton, bool checked,
                                               QWidget* parent)
    : InteractorWidget(radioButton, "_Internal_QRadioButton", parent) {
    setChecked(checked);
    // clicked, unlike toggled, is not emitted by setChecked, so a check made by the program raises
    // no event.
    connect(this, &QRadioButton::clicked, this, &_Internal_QRadioButton::handleClick);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QRadioButton::~_Internal_QRadioButton() {
    if (GRadioButton* radioButton = owner()) {
        radioButton->_widget = nullptr;
    }
}

void _Internal_QRadioButton::handleClick() {
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "change");
}

void _Internal_QRadioButton::keyPressEvent(QKeyEvent* event) {
    keyPressToOwner(event);
}

void _Internal_QRadioButton::keyReleaseEvent(QKeyEvent* event) {
    keyReleaseToOwner(event);
}

void _Internal_QRadioButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Asked before the signal goes out, so that its slots cannot change the answer.
    const bool ownerTakesIt = doubleClickReachesOwner(event);
    if (owner()) {
        emit doubleClicked();
    }
    if (ownerTakesIt) {
        fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
    }
}
