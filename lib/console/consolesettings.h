#pragma once

#include <cstddef>
#include <string>

#include "collections/vector.h"

// The console's settings file: its font and colours, kept across runs in the
// temporary folder.
namespace tolvanelib {

struct ConsoleSetting {
    std::string key; // lower case
    std::string value;
};

// The file as written holds four short lines; anything much larger is not ours.
const size_t SETTINGS_FILE_SIZE_LIMIT = size_t{64} * 1024;

std::string getConsoleSettingsPath();

// Every line with a key, an "=" and something after it, in file order. Comments
// and blank lines are skipped; the key ignores case; the value ends at the next
// "=", so it is empty in "key==value".
Vector<ConsoleSetting> parseConsoleSettings(const std::string& text);

std::string formatConsoleSettings(const std::string& background, const std::string& foreground,
                                  const std::string& font);

// Whether a value from the file can be applied; others are skipped, so that a
// bad file never stops a program from starting.
bool isValidSettingsColor(const std::string& value);
bool isValidSettingsFont(const std::string& value);

} // namespace tolvanelib
