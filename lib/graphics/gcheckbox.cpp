#include "graphics/gcheckbox.h"

#include <QMouseEvent>

#include "graphics/gcheckable.h"
#include "graphics/gthread.h"

GCheckBox::GCheckBox(const std::string& text, bool checked, QWidget* parent)
    : _iqcheckbox(nullptr) {
    GThread::runOnQtGuiThread([this, checked, parent] {
        _iqcheckbox = new _Internal_QCheckBox(this, checked, getInternalParent(parent));
    });
    setText(text);
    setVisible(false);
}

GCheckBox::~GCheckBox() {
    tolvanelib::detachWidget(_iqcheckbox);
}

std::string GCheckBox::getActionCommand() const {
    return _actionCommand.empty() ? getText() : _actionCommand;
}

std::string GCheckBox::getActionEventType() const {
    return "change";
}

_Internal_QWidget* GCheckBox::getInternalWidget() const {
    return _iqcheckbox;
}

std::string GCheckBox::getText() const {
    return tolvanelib::getButtonText(this);
}

std::string GCheckBox::getType() const {
    return "GCheckBox";
}

QWidget* GCheckBox::getWidget() const {
    return _iqcheckbox;
}

bool GCheckBox::isChecked() const {
    return tolvanelib::isButtonChecked(this);
}

bool GCheckBox::isSelected() const {
    return isChecked();
}

void GCheckBox::setChecked(bool checked) {
    tolvanelib::setButtonChecked(this, checked);
}

void GCheckBox::setSelected(bool selected) {
    setChecked(selected);
}

void GCheckBox::setText(const std::string& text) {
    tolvanelib::setButtonText(this, text);
}

void GCheckBox::toggle() {
    setChecked(!isChecked());
}

_Internal_QCheckBox::_Internal_QCheckBox(GCheckBox* checkBox, bool checked, QWidget* parent)
    : InteractorWidget(checkBox, "_Internal_QCheckBox", parent) {
    setChecked(checked);
    connect(this, &QCheckBox::stateChanged, this, &_Internal_QCheckBox::handleStateChange);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QCheckBox::~_Internal_QCheckBox() {
    if (GCheckBox* checkBox = owner()) {
        checkBox->_iqcheckbox = nullptr;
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
    const bool ownerTakesIt = doubleClickReachesOwner(event);
    emit doubleClicked();
    if (ownerTakesIt) {
        fireMouseEvent(event, MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "doubleclick");
    }
}
