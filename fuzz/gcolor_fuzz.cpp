// Colour strings of any text: a value or the library's error naming the caller's string; every
// conversion of the same string agrees with the parse, and a colour the library writes reads
// back as the value it was written from.
#include "fuzzcheck.h"
#include "graphics/gcolor.h"
#include "system/error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QColor>
#include <string>

namespace {

// The parse of a string, or the error it raised.
struct Outcome {
    // Set only after the parse returns; while it is false, value is still 0 and message holds the
    // result.
    bool parsed = false;
    int value = 0;
    std::string message;
};

// Turns the library's error into data, so that failures can be compared like values. Any exception
// other than ErrorException escapes and ends the run.
template <typename Parse>
Outcome outcomeOf(Parse parse) {
    Outcome outcome;
    try {
        outcome.value = parse();
        outcome.parsed = true;
    } catch (const ErrorException& ex) {
        outcome.message = ex.getMessage();
    }
    return outcome;
}

// Two failures are the same only when their messages match, so both parses must report the same
// text.
bool sameOutcome(const Outcome& a, const Outcome& b) {
    return a.parsed == b.parsed && (a.parsed ? a.value == b.value : a.message == b.message);
}

// Conversion to unsigned wraps modulo 2^32, so -1 becomes 0xFFFFFFFF and the masks work on the bit
// pattern alone.
unsigned bits(int value) {
    return static_cast<unsigned>(value);
}

// The error must quote the string exactly as passed, not its canonical form. The empty string
// never gets here, as checkColorString handles it first.
void checkFailure(const std::string& color, const Outcome& outcome) {
    std::string kind = color[0] == '#' ? "Illegal" : "Undefined";
    fuzzCheck(outcome.message ==
                  "GColor::convertColorToRGB: " + kind + " color - \"" + color + "\"",
              "a colour that does not parse is named in the error");
}

void checkParsed(const std::string& color, int value) {
    if (color[0] != '#') {
        fuzzCheck(GColor::colorTable().containsKey(GColor::canonicalColorName(color)),
                  "a name that parses is in the table");
        fuzzCheck((bits(value) & 0xFF000000u) == 0, "a name has no alpha");
    }
    QColor qcolor = GColor::toQColor(color);
    fuzzCheck(qcolor.isValid(), "a colour that parses gives a valid Qt colour");
    if (GColor::hasAlpha(color)) {
        fuzzCheck(qcolor.rgba() == bits(value), "a colour with alpha keeps all its bits");
    } else {
        // A parsed 0x00FF8000 must come out of Qt as 0xFFFF8000.
        fuzzCheck(qcolor.rgba() == (bits(value) | 0xFF000000u), "a colour without alpha is opaque");
    }
    double luminance = GColor::getLuminance(color);
    fuzzCheck(luminance >= 0 && luminance <= 255, "luminance lies within 0 to 255");
}

void checkColorString(const std::string& color) {
    Outcome rgb = outcomeOf([&] { return GColor::convertColorToRGB(color); });
    fuzzCheck(sameOutcome(rgb, outcomeOf([&] { return GColor::convertColorToARGB(color); })),
              "both parses agree");
    // Just parsed is compared: a toQColor call that returns counts as success whatever isValid
    // says, and checkParsed tests validity afterwards.
    fuzzCheck(rgb.parsed ==
                  outcomeOf([&] { return GColor::toQColor(color).isValid() ? 1 : 0; }).parsed,
              "toQColor fails exactly where the parse does");
    std::string canonical = GColor::canonicalColorName(color);
    fuzzCheck(GColor::canonicalColorName(canonical) == canonical, "a canonical name stays");
    if (color.empty()) {
        // This case comes before checkParsed and checkFailure because both choose their checks by
        // the first character.
        fuzzCheck(rgb.parsed && rgb.value == -1, "the empty string means no colour");
    } else if (rgb.parsed) {
        checkParsed(color, rgb.value);
    } else {
        checkFailure(color, rgb);
    }
}

// Takes any int, negative ones included. The conversions run outside outcomeOf, so an error from
// one of them ends the run: 0x80112233 must read back as 0x00112233 from the RGB string and
// unchanged from the ARGB string.
void checkPackedValue(int value) {
    std::string rgbText = GColor::convertRGBToColor(value);
    fuzzCheck(bits(GColor::convertColorToRGB(rgbText)) == (bits(value) & 0x00FFFFFFu),
              "an RGB colour string reads back without alpha");
    std::string argbText = GColor::convertARGBToColor(value);
    fuzzCheck(GColor::hasAlpha(argbText), "an ARGB colour string has alpha");
    fuzzCheck(GColor::convertColorToARGB(argbText) == value, "an ARGB colour string reads back");
    fuzzCheck(GColor::toQColor(argbText).rgba() == bits(value), "an ARGB Qt colour keeps its bits");
    int a, r, g, b;
    GColor::splitARGB(value, a, r, g, b);
    fuzzCheck(GColor::convertARGBToARGB(a, r, g, b) == value, "split and packed again");
    int fixed = GColor::fixAlpha(value);
    fuzzCheck((bits(fixed) & 0x00FFFFFFu) == (bits(value) & 0x00FFFFFFu),
              "fixAlpha keeps the colour bits");
}

void checkComponents(int r, int g, int b) {
    bool inRange = r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255;
    // Formatting and parsing share one lambda, so an error from either leaves parsed false; a
    // component of 256 must cause one.
    Outcome formatted =
        outcomeOf([&] { return GColor::convertColorToRGB(GColor::convertRGBToColor(r, g, b)); });
    fuzzCheck(formatted.parsed == inRange, "components are checked for 0 to 255");
    if (inRange) {
        fuzzCheck(formatted.value == GColor::convertRGBToRGB(r, g, b),
                  "formatted components read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    int value = input.ConsumeIntegral<int>();
    // Reaches two past each end of 0 to 255, so bad components turn up while most stay valid.
    int r = input.ConsumeIntegralInRange<int>(-2, 257);
    int g = input.ConsumeIntegralInRange<int>(-2, 257);
    int b = input.ConsumeIntegralInRange<int>(-2, 257);
    // Taken last, so an input used up by the numbers gives the empty string and exercises the
    // no-colour case.
    std::string color = input.ConsumeRemainingBytesAsString();
    checkColorString(color);
    checkPackedValue(value);
    checkComponents(r, g, b);
    return 0;
}
