#pragma once

#include <string>

namespace tolvanelib {

// What to tell the user when Qt would start on its X platform but no X display can be opened
// (Qt itself aborts there, advising a reinstall); empty when it can, or when another platform
// was chosen.
std::string missingDisplayMessage(int argc, char** argv);

} // namespace tolvanelib
