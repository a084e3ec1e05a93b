/*
 * Checks the conversions between color text, packed integers and QColor. The conversion cases sit
 * in one table, each pairing a small function with the text it must yield; the runner turns a
 * raised error into its message, so failing input is tested in the same way as good input. Two
 * further tests look at the lookup tables and at splitting a packed color into its components.
 */
#include "graphics/gcolor.h"

#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "system/error.h"

namespace {

// Goes through unsigned so that a negative int shows its bits: -1 prints as 0xFFFFFFFF. The result
// is ten characters and a terminator, which fits the buffer.
std::string hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string argbText(const QColor& color) {
    return hex(int(color.rgba()));
}

struct ColorCase {
    const char* call;
    // Held as a function so that the conversion runs inside outcome, where an error can be caught,
    // and not while the table is being built.
    std::function<std::string()> run;
    // Holds the returned text or, for bad input, the error message. A case that should fail but
    // returns a value therefore shows up as an ordinary mismatch.
    std::string expected;
};

// Hex text is read as one number whatever its digit count: #f00 is 0xF00 and gives 0x00000F00, not
// red. Names ignore case, blanks and underscores, but a blank before the number sign makes the
// whole text a name, and an undefined one. fixAlpha fills in 0xFF only when the alpha byte is 0
// and the color is not: 0x00123456 becomes 0xFF123456, while 0 stays transparent.
const ColorCase COLOR_CASES[] = {
    {"parse empty", [] { return hex(GColor::convertColorToRGB("")); }, "0xFFFFFFFF"},
    {"parse name with blanks and underscore",
     [] { return hex(GColor::convertColorToRGB(" Dark_Gray ")); }, "0x00595959"},
    {"parse mixed-case name", [] { return hex(GColor::convertColorToRGB("LIGHT gray")); },
     "0x00BFBFBF"},
    {"grey is no name", [] { return hex(GColor::convertColorToRGB("grey")); },
     "GColor::convertColorToRGB: Undefined color - \"grey\""},
    {"lower-case hex", [] { return hex(GColor::convertColorToRGB("#ff0000")); }, "0x00FF0000"},
    {"upper-case hex", [] { return hex(GColor::convertColorToRGB("#FF0000")); }, "0x00FF0000"},
    {"eight digits keep alpha", [] { return hex(GColor::convertColorToARGB("#80FF0000")); },
     "0x80FF0000"},
    {"digit count unchecked", [] { return hex(GColor::convertColorToRGB("#f00")); }, "0x00000F00"},
    {"bad digit", [] { return hex(GColor::convertColorToRGB("#12G456")); },
     "GColor::convertColorToRGB: Illegal color - \"#12G456\""},
    {"number sign alone", [] { return hex(GColor::convertColorToRGB("#")); },
     "GColor::convertColorToRGB: Illegal color - \"#\""},
    {"beyond 32 bits", [] { return hex(GColor::convertColorToRGB("#123456789")); },
     "GColor::convertColorToRGB: Illegal color - \"#123456789\""},
    {"blank before number sign", [] { return hex(GColor::convertColorToRGB("  #FF0000")); },
     "GColor::convertColorToRGB: Undefined color - \"  #FF0000\""},
    {"format magenta as purple", [] { return GColor::convertRGBToColor(255, 0, 255); }, "purple"},
    {"format packed purple", [] { return GColor::convertRGBToColor(0xFF00FF); }, "purple"},
    {"format ignores alpha", [] { return GColor::convertRGBToColor(0x7FFF0000); }, "red"},
    {"format unnamed", [] { return GColor::convertRGBToColor(1, 2, 3); }, "#010203"},
    {"format light gray", [] { return GColor::convertRGBToColor(0xBFBFBF); }, "lightgray"},
    {"format component too big", [] { return GColor::convertRGBToColor(0, 0, 256); },
     "GColor::convertRGBToColor: invalid RGB value (must be 0-255)"},
    {"pack spills", [] { return hex(GColor::convertRGBToRGB(0, 0, 256)); }, "0x00000100"},
    {"pack with alpha", [] { return hex(GColor::convertARGBToARGB(0x80, 1, 2, 3)); }, "0x80010203"},
    {"ARGB never named", [] { return GColor::convertARGBToColor(int(0xFF0000FF)); }, "#FF0000FF"},
    {"ARGB component negative", [] { return GColor::convertARGBToColor(0, 0, 0, -1); },
     "GColor::convertARGBToColor: invalid ARGB value (must be 0-255)"},
    {"Qt color to name", [] { return GColor::convertQColorToColor(QColor(0, 0, 255, 10)); },
     "blue"},
    {"Qt color to RGB", [] { return hex(GColor::convertQColorToRGB(QColor(1, 2, 3, 4))); },
     "0x00010203"},
    {"hasAlpha eight digits", [] { return boolText(GColor::hasAlpha("#FF000000")); }, "true"},
    {"hasAlpha six digits", [] { return boolText(GColor::hasAlpha("#FF0000")); }, "false"},
    {"hasAlpha leading blank", [] { return boolText(GColor::hasAlpha(" #FF00000")); }, "false"},
    {"hasAlpha checks length only", [] { return boolText(GColor::hasAlpha("#GGGGGGGG")); }, "true"},
    {"fixAlpha opaque", [] { return hex(GColor::fixAlpha(0x00123456)); }, "0xFF123456"},
    {"fixAlpha transparent black", [] { return hex(GColor::fixAlpha(0)); }, "0x00000000"},
    {"fixAlpha keeps alpha", [] { return hex(GColor::fixAlpha(0x01123456)); }, "0x01123456"},
    {"luminance white", [] { return std::to_string(GColor::getLuminance(0xFFFFFF)); },
     "255.000000"},
    {"luminance black", [] { return std::to_string(GColor::getLuminance("black")); }, "0.000000"},
    {"toQColor empty", [] { return argbText(GColor::toQColor("")); }, "0xFFFFFFFF"},
    {"toQColor alpha", [] { return argbText(GColor::toQColor("#80FF0000")); }, "0x80FF0000"},
    {"toQColor name", [] { return argbText(GColor::toQColor("red")); }, "0xFFFF0000"},
    {"toQColor bad", [] { return argbText(GColor::toQColor("bogus")); },
     "GColor::convertColorToRGB: Undefined color - \"bogus\""},
    {"canonical name", [] { return GColor::canonicalColorName("Light\t_Gray"); }, "lightgray"},
};

std::string outcome(const ColorCase& colorCase) {
    try {
        return colorCase.run();
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
}

} // namespace

TEST(GColorTest, ParsesFormatsAndConverts) {
    for (const ColorCase& colorCase : COLOR_CASES) {
        // A mismatch does not end the loop, so one run reports each failing case under its own
        // name.
        EXPECT_EQ(outcome(colorCase), colorCase.expected) << colorCase.call;
    }
}

TEST(GColorTest, ReverseTableHoldsBothFormsOfEveryColor) {
    EXPECT_EQ(GColor::colorTable().size(), 15);
    // 30 entries, of which purple's two replace magenta's.
    EXPECT_EQ(GColor::colorNameTable().size(), 28);
    // Keys are lower-case hex text, either with the two alpha digits, as here, or without them, as
    // below.
    EXPECT_EQ(GColor::colorNameTable().get("#ffff00ff"), "purple");
    EXPECT_EQ(GColor::colorNameTable().get("#926239"), "brown");
}

TEST(GColorTest, SplitsTreatBitsNotSign) {
    int a, r, g, b;
    // The top bit makes this int negative, and shifting it right by 24 would copy the sign and
    // give 0xFFFFFF80. Alpha has to come out as plain 0x80.
    GColor::splitARGB(int(0x80FF0102), a, r, g, b);
    EXPECT_EQ(a, 0x80);
    EXPECT_EQ(r, 0xFF);
    EXPECT_EQ(g, 0x01);
    EXPECT_EQ(b, 0x02);
}
