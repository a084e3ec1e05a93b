#pragma once

#include <string>

class GInteractor;

// The check box and the radio button keep their text and checked state in their Qt button;
// these read and change it there, on the GUI thread.
namespace tolvanelib {

std::string getButtonText(const GInteractor* interactor);
void setButtonText(GInteractor* interactor, const std::string& text);
bool isButtonChecked(const GInteractor* interactor);
void setButtonChecked(GInteractor* interactor, bool checked);

} // namespace tolvanelib
