/*
 * Translates between colour names, hex strings, packed integers and QColor. Strings are parsed by
 * convertColorToRGB, which takes the hex route for a leading '#' and otherwise looks up the
 * canonical name. The way back formats the components as hex and, for colours without alpha, swaps
 * in a name when the table has one. Packed values hold blue in the lowest byte, then green, red
 * and alpha.
 */
#include "graphics/gcolor.h"

#include <cstdio>
#include <sstream>

#include "system/error.h"
#include "util/strlib.h"

namespace {

struct NamedColor {
    const char* name;
    int rgb;
};

// Order matters: "purple" follows "magenta" and so wins the reverse lookup.
const NamedColor NAMED_COLORS[] = {
    {"black", 0x000000},    {"blue", 0x0000FF},   {"brown", 0x926239},  {"cyan", 0x00FFFF},
    {"darkgray", 0x595959}, {"gray", 0x999999},   {"green", 0x00FF00},  {"lightgray", 0xBFBFBF},
    {"magenta", 0xFF00FF},  {"orange", 0xFFC800}, {"pink", 0xFFAFAF},   {"purple", 0xFF00FF},
    {"red", 0xFF0000},      {"white", 0xFFFFFF},  {"yellow", 0xFFFF00},
};

// A fixed set of characters, so the result does not depend on the locale.
bool isColorWhitespace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Components 255, 200, 0 give "#FFC800". The mask keeps each one to two digits, which is what the
// three-byte buffer holds with its terminator.
std::string hexText(const int* components, int count) {
    std::string result = "#";
    char digits[3];
    for (int i = 0; i < count; i++) {
        std::snprintf(digits, sizeof digits, "%02X", unsigned(components[i]) & 0xFFu);
        result += digits;
    }
    return result;
}

bool isByte(int value) {
    return value >= 0 && value <= 255;
}

// Reads "#<hex>" as one unsigned 32-bit number; an appended '@' catches trailing text.
bool parseHexColor(const std::string& color, int& result) {
    std::istringstream input(color.substr(1) + "@");
    unsigned int value = 0;
    char next = '\0';
    // For "#12AB" the number stops at the '@', which is then read as next. For "#12xy" next is
    // 'x', and for "#" alone no number is read; both fail, as does a value beyond 32 bits.
    if (!(input >> std::hex >> value) || !(input >> next) || next != '@') {
        return false;
    }
    result = int(value);
    return true;
}

} // namespace

Map<std::string, int>& GColor::colorTable() {
    static Map<std::string, int> _colorTable = [] {
        Map<std::string, int> table;
        for (const NamedColor& color : NAMED_COLORS) {
            table.put(color.name, color.rgb);
        }
        return table;
    }();
    return _colorTable;
}

Map<std::string, std::string>& GColor::colorNameTable() {
    static Map<std::string, std::string> _colorNameTable = [] {
        Map<std::string, std::string> table;
        for (const NamedColor& color : NAMED_COLORS) {
            int r, g, b;
            splitRGB(color.rgb, r, g, b);
            const int rgb[] = {r, g, b};
            const int argb[] = {255, r, g, b};
            table.put(toLowerCase(hexText(rgb, 3)), color.name);
            // Each colour is also listed with full alpha, so both "#ffc800" and "#ffffc800" lead
            // to "orange". Keys are lower case, and lookups must match that.
            table.put(toLowerCase(hexText(argb, 4)), color.name);
        }
        return table;
    }();
    return _colorNameTable;
}

// "Dark Gray" and "DARK_GRAY" both become "darkgray", the spelling used as table key.
std::string GColor::canonicalColorName(const std::string& name) {
    std::string result;
    for (char ch : name) {
        if (!isColorWhitespace(ch) && ch != '_') {
            result += toLowerCase(ch);
        }
    }
    return result;
}

int GColor::convertColorToRGB(const std::string& color) {
    if (color.empty()) {
        // An empty string gives -1, whose bits are all set, so splitting it yields 255 for each
        // component and toQColor("") is white.
        return -1;
    }
    if (color[0] == '#') {
        int rgb = 0;
        if (!parseHexColor(color, rgb)) {
            error("GColor::convertColorToRGB: Illegal color - \"" + color + "\"");
        }
        // Eight digits keep their alpha in the top byte: "#80FF0000" comes back as 0x80FF0000, a
        // negative int.
        return rgb;
    }
    const std::string name = canonicalColorName(color);
    const Map<std::string, int>& table = colorTable();
    if (!table.containsKey(name)) {
        error("GColor::convertColorToRGB: Undefined color - \"" + color + "\"");
    }
    return table.get(name);
}

int GColor::convertColorToARGB(const std::string& color) {
    return convertColorToRGB(color);
}

bool GColor::hasAlpha(const std::string& color) {
    return color.length() == 9 && color[0] == '#';
}

double GColor::getLuminance(const std::string& color) {
    return getLuminance(convertColorToRGB(color));
}

std::string GColor::convertRGBToColor(int r, int g, int b) {
    if (!isByte(r) || !isByte(g) || !isByte(b)) {
        error("GColor::convertRGBToColor: invalid RGB value (must be 0-255)");
    }
    const int components[] = {r, g, b};
    const std::string text = hexText(components, 3);
    const Map<std::string, std::string>& names = colorNameTable();
    const std::string key = toLowerCase(text);
    // 255, 200, 0 returns "orange", while 18, 52, 171 has no name and returns "#1234AB".
    return names.containsKey(key) ? names.get(key) : text;
}

std::string GColor::convertRGBToColor(int rgb) {
    int r, g, b;
    splitRGB(rgb, r, g, b);
    return convertRGBToColor(r, g, b);
}

std::string GColor::convertARGBToColor(int a, int r, int g, int b) {
    if (!isByte(a) || !isByte(r) || !isByte(g) || !isByte(b)) {
        error("GColor::convertARGBToColor: invalid ARGB value (must be 0-255)");
    }
    const int components[] = {a, r, g, b};
    // Names are not used here, because they would lose the alpha.
    return hexText(components, 4);
}

std::string GColor::convertARGBToColor(int argb) {
    int a, r, g, b;
    splitARGB(argb, a, r, g, b);
    return convertARGBToColor(a, r, g, b);
}

std::string GColor::convertQColorToColor(const QColor& color) {
    return convertRGBToColor(color.red(), color.green(), color.blue());
}

int GColor::convertRGBToRGB(int r, int g, int b) {
    // The components must be 0 to 255, as nothing is masked: a green of 256 would set the lowest
    // bit of red.
    return int(unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b));
}

int GColor::convertARGBToARGB(int a, int r, int g, int b) {
    // Shifted as unsigned, since an alpha of 128 or more reaches the sign bit of an int.
    return int(unsigned(a) << 24 | unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b));
}

int GColor::convertQColorToRGB(const QColor& color) {
    return convertRGBToRGB(color.red(), color.green(), color.blue());
}

void GColor::splitRGB(int rgb, int& r, int& g, int& b) {
    const unsigned bits = unsigned(rgb);
    r = int(bits >> 16 & 0xFFu);
    g = int(bits >> 8 & 0xFFu);
    b = int(bits & 0xFFu);
}

void GColor::splitARGB(int argb, int& a, int& r, int& g, int& b) {
    // The unsigned shift brings in zeros, so 0x80FF0000 gives alpha 128 and not a negative number.
    a = int(unsigned(argb) >> 24);
    splitRGB(argb, r, g, b);
}

int GColor::fixAlpha(int argb) {
    const unsigned bits = unsigned(argb);
    // A colour with no alpha bits is taken as opaque: 0x00FF0000 becomes 0xFFFF0000. Plain 0 stays
    // 0, fully transparent.
    if ((bits & 0xFF000000u) == 0 && (bits & 0x00FFFFFFu) != 0) {
        return int(bits | 0xFF000000u);
    }
    return argb;
}

QColor GColor::toQColor(const std::string& color) {
    if (hasAlpha(color)) {
        return toQColorARGB(convertColorToARGB(color));
    }
    int r, g, b;
    splitRGB(convertColorToRGB(color), r, g, b);
    return QColor(r, g, b);
}

QColor GColor::toQColorARGB(int argb) {
    int a, r, g, b;
    splitARGB(argb, a, r, g, b);
    return QColor(r, g, b, a);
}

double GColor::getLuminance(int rgb) {
    int r, g, b;
    splitRGB(rgb, r, g, b);
    // The weights add up to 1, so the result runs from 0 for black to 255 for white; pure red
    // gives about 54.2.
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
