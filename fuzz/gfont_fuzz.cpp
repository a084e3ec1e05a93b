// Font strings of any text: a font always, never an error; a font written as a string reads
// back as the same font, a font string of the written form reads back as itself, and a font
// parsed against itself does not change.
#include "fuzzcheck.h"
#include "graphics/gfont.h"
#include "util/strlib.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFont>
#include <QString>
#include <string>

namespace {

const char* const STYLES[] = {"", "-bold", "-italic", "-bolditalic"};

bool isBold(const QFont& font) {
    return font.weight() == QFont::Bold;
}

bool sameFont(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && isBold(a) == isBold(b) &&
           a.italic() == b.italic();
}

// A family that a font string can carry unchanged: no hyphen, no blanks at its ends, not the
// "*" that stands for a default, and text that Qt keeps byte for byte.
bool isWritableFamily(const std::string& family) {
    return family.find('-') == std::string::npos && trim(family) == family && family != "*" &&
           QString::fromStdString(family).toStdString() == family;
}

void checkFontString(const std::string& fontString) {
    QFont font = GFont::toQFont(fontString);
    if (trim(fontString).empty()) {
        fuzzCheck(font == QFont(), "an empty font string gives Qt's default font");
        return;
    }
    fuzzCheck(font.pointSize() >= 1, "a font has a point size");
    fuzzCheck(font.weight() == QFont::Bold || font.weight() == QFont::Normal,
              "a font is bold or normal");
    fuzzCheck(sameFont(GFont::toQFont(font, fontString), font),
              "a font string parsed against its own font gives that font");
    std::string written = GFont::toFontString(font);
    if (isWritableFamily(font.family().toStdString())) {
        fuzzCheck(sameFont(GFont::toQFont(written), font), "a written font reads back");
    }
}

void checkWrittenForm(const std::string& family, int style, int size) {
    if (!isWritableFamily(family)) {
        return;
    }
    std::string fontString = family + STYLES[style] + "-" + std::to_string(size);
    fuzzCheck(GFont::toFontString(GFont::toQFont(fontString)) == fontString,
              "a font string of the written form reads back as itself");
}

void checkSizeChange(const std::string& fontString, int delta) {
    QFont font = GFont::toQFont(fontString);
    QFont changed = GFont::changeFontSize(font, delta);
    fuzzCheck(changed.pointSize() >= 1, "a changed font keeps a point size of at least 1");
    fuzzCheck(changed.family() == font.family() && changed.italic() == font.italic(),
              "a size change keeps family and style");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    int style = input.ConsumeIntegralInRange<int>(0, 3);
    int pointSize = input.ConsumeIntegralInRange<int>(1, 1000);
    int delta = input.ConsumeIntegral<int>();
    std::string family = input.ConsumeRandomLengthString();
    std::string fontString = input.ConsumeRemainingBytesAsString();
    checkFontString(fontString);
    checkWrittenForm(family, style, pointSize);
    checkSizeChange(fontString, delta);
    return 0;
}
