// The console settings file's parser and value checks on any bytes: they never crash or throw,
// and every setting read is a lower-case key and a value that hold no "=" and no newline; an
// empty value is never taken for a colour.
#include "console/consolesettings.h"
#include "util/strlib.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const tolvanelib::ConsoleSetting& setting : tolvanelib::parseConsoleSettings(text)) {
        require(setting.key == toLowerCase(setting.key));
        require(setting.key.find_first_of("=\n") == std::string::npos);
        require(setting.value.find_first_of("=\n") == std::string::npos);
        require(!setting.value.empty() || !tolvanelib::isValidSettingsColor(setting.value));
        tolvanelib::isValidSettingsFont(setting.value);
    }
    return 0;
}
