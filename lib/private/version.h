#pragma once

#include <string>

// The library's install folder: the per-user generic data folder + "/mirtal".
std::string installed_location();

namespace version {

std::string getLibraryInfoPanelMessage();
std::string getLibraryVersion();

} // namespace version
