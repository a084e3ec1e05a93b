#pragma once

#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

// The check box and the radio button keep their text and checked state in their Qt button;
// these read and change it there, on the GUI thread.
namespace tolvanelib {

std::string getButtonText(const GInteractor* interactor);
void setButtonText(GInteractor* interactor, const std::string& text);
bool isButtonChecked(const GInteractor* interactor);
void setButtonChecked(GInteractor* interactor, bool checked);

// What the check box and the radio button share: a text, a checked state, "change" as their
// action event and their text as action command unless one was set. QtSide is the Qt button.
template <typename QtSide>
class CheckableInteractor : public GInteractor {
public:
    std::string getActionCommand() const override {
        return _actionCommand.empty() ? getText() : _actionCommand;
    }

    _Internal_QWidget* getInternalWidget() const override { return _widget; }
    QWidget* getWidget() const override { return _widget; }

    virtual std::string getText() const { return getButtonText(this); }
    virtual bool isChecked() const { return isButtonChecked(this); }
    virtual bool isSelected() const { return isChecked(); }
    virtual void setChecked(bool checked) { setButtonChecked(this, checked); }
    virtual void setSelected(bool selected) { setChecked(selected); }
    virtual void setText(const std::string& text) { setButtonText(this, text); }
    virtual void toggle() { setChecked(!isChecked()); }

protected:
    CheckableInteractor() : _widget(nullptr) {}

    std::string getActionEventType() const override { return "change"; }

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it. The derived
    // class's destructor detaches it, while the object is still whole for a firing widget.
    std::atomic<QtSide*> _widget;

    friend QtSide;
};

} // namespace tolvanelib
