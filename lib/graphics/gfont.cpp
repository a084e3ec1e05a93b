/*
 * Translates between font strings and QFont, and builds changed copies of fonts. Both toQFont
 * overloads prefill a FontParts with defaults, let parseFontString overwrite what the string
 * mentions, and pass the outcome to buildFont. The helpers for interactors and labels read the
 * current font string, go through toQFont, change the QFont and set it again, so what a font
 * string can't express doesn't survive the trip.
 */
#include "graphics/gfont.h"

#include <algorithm>
#include <climits>

#include "graphics/ginteractor.h"
#include "graphics/gtext.h"
#include "util/require.h"
#include "util/strlib.h"

namespace {

const int DEFAULT_POINT_SIZE = 12;
// Qt 5 weights above Medium count as bold when a base font is read.
const int BOLD_WEIGHT_THRESHOLD = 57;

// The caller fills in the defaults before parsing; a field that the string doesn't mention keeps
// that value.
struct FontParts {
    std::string family;
    int size;
    bool bold;
    bool italic;
};

// Fills parts from the pieces of a font string; false when it has no pieces.
bool parseFontString(const std::string& fontString, const std::string& defaultFamily,
                     FontParts& parts) {
    const Vector<std::string> pieces = stringSplit(trim(fontString), "-", -1);
    if (pieces.isEmpty()) {
        return false;
    }
    parts.family = trim(pieces[0]);
    // "*" as the family means the caller's default: "SansSerif" for a plain string, or the base
    // font's own family.
    if (parts.family == "*") {
        parts.family = defaultFamily;
    }
    // Two pieces after the family are read, in either order: "Arial-14-Bold" and "Arial-Bold-14"
    // both give 14 points and bold. Further pieces are ignored, and so is a piece that is neither
    // a whole number nor a known style.
    for (int i = 1; i < std::min(pieces.size(), 3); i++) {
        const std::string piece = toLowerCase(trim(pieces[i]));
        if (stringIsInteger(piece, 10)) {
            parts.size = stringToInteger(piece, 10);
        }
        // A substring test lets the single piece "bolditalic" set both flags. The flags are only
        // ever switched on, so a string can't take bold or italic away from a base font that has
        // it.
        if (stringContains(piece, "bold")) {
            parts.bold = true;
        }
        if (stringContains(piece, "italic")) {
            parts.italic = true;
        }
    }
    return true;
}

QFont buildFont(const FontParts& parts) {
    QFont font(QString::fromStdString(parts.family), parts.size,
               parts.bold ? QFont::Bold : QFont::Normal, parts.italic);
    // The hint guides Qt's choice of a substitute when the family isn't installed.
    font.setStyleHint(GFont::getStyleHint(parts.family));
    return font;
}

} // namespace

QFont GFont::toQFont(const std::string& fontString) {
    FontParts parts{"", DEFAULT_POINT_SIZE, false, false};
    if (!parseFontString(fontString, "SansSerif", parts)) {
        return QFont();
    }
    return buildFont(parts);
}

QFont GFont::toQFont(const QFont& baseFont, const std::string& fontString) {
    // Any base weight above the threshold becomes plain QFont::Bold in the result, so a DemiBold
    // base comes back as Bold.
    FontParts parts{"", baseFont.pointSize(), baseFont.weight() > BOLD_WEIGHT_THRESHOLD,
                    baseFont.italic()};
    if (!parseFontString(fontString, baseFont.family().toStdString(), parts)) {
        return QFont();
    }
    return buildFont(parts);
}

std::string GFont::toFontString(const QFont& font) {
    std::string result = font.family().toStdString();
    const int weight = font.weight();
    const bool bold = weight == QFont::DemiBold || weight == QFont::Bold ||
                      weight == QFont::ExtraBold || weight == QFont::Black;
    if (bold) {
        result += "-bold";
    }
    if (font.italic()) {
        // Both styles share one piece, as in "Arial-bolditalic-12". With a hyphen between them the
        // size would be the fourth piece, which parseFontString doesn't read.
        result += bold ? "italic" : "-italic";
    }
    return result + "-" + std::to_string(font.pointSize());
}

// The comparison ignores case and outer spaces, so "DejaVu Sans Mono" matches the " mono" ending
// and gives Monospace. An unlisted family gets AnyStyle, which leaves the substitute to Qt.
QFont::StyleHint GFont::getStyleHint(const std::string& fontFamily) {
    const std::string family = toLowerCase(trim(fontFamily));
    if (family == "arial" || family == "helvetica" || family == "sansserif" ||
        family == "sans-serif") {
        return QFont::SansSerif;
    }
    if (family == "serif" || family == "times" || family == "times roman" ||
        family == "times new roman") {
        return QFont::Serif;
    }
    if (family == "courier" || family == "courier new" || family == "consolas" ||
        family == "monospace" || family == "monospaced" || endsWith(family, " mono")) {
        return QFont::Monospace;
    }
    if (family == "comic sans" || family == "comic sans ms" || family == "fantasy") {
        return QFont::Fantasy;
    }
    if (family == "cursive") {
        return QFont::Cursive;
    }
    if (family == "system") {
        return QFont::System;
    }
    return QFont::AnyStyle;
}

// Builds a new font from family, size, weight and slant; other attributes, such as underline, are
// not carried over.
QFont GFont::deriveQFont(const QFont& font, QFont::Weight weight, int size) {
    return QFont(font.family(), size, weight, font.italic());
}

QFont GFont::deriveQFont(const QFont& font, const std::string& fontFamily, QFont::Weight weight,
                         int size) {
    return QFont(QString::fromStdString(fontFamily), size, weight, font.italic());
}

QFont GFont::deriveQFont(const std::string& font, QFont::Weight weight, int size) {
    return deriveQFont(toQFont(font), weight, size);
}

QFont GFont::deriveQFont(const std::string& font, const std::string& fontFamily,
                         QFont::Weight weight, int size) {
    return deriveQFont(toQFont(font), fontFamily, weight, size);
}

// The sum is taken wide: a change past the int range stops at its end instead of wrapping.
QFont GFont::changeFontSize(const QFont& font, int dsize) {
    // The lower bound is 1 because QFont replaces a size of zero or less with a default. For
    // example, 12 points changed by -20 gives -8, which is held at 1.
    long long size = static_cast<long long>(font.pointSize()) + dsize;
    return QFont(font.family(), static_cast<int>(std::clamp<long long>(size, 1, INT_MAX)),
                 font.weight(), font.italic());
}

void GFont::changeFontSize(GInteractor* interactor, int dsize) {
    require::nonNull(interactor, "GFont::changeFontSize", "interactor");
    interactor->setFont(changeFontSize(toQFont(interactor->getFont()), dsize));
}

void GFont::boldFont(GInteractor* interactor) {
    require::nonNull(interactor, "GFont::boldFont", "interactor");
    interactor->setFont(deriveQFont(toQFont(interactor->getFont()), QFont::Bold, -1));
}

void GFont::italicFont(GInteractor* interactor) {
    require::nonNull(interactor, "GFont::italicFont", "interactor");
    QFont font = toQFont(interactor->getFont());
    // Built directly because the deriveQFont helpers copy the old slant and have no way to turn
    // italic on.
    interactor->setFont(QFont(font.family(), font.pointSize(), font.weight(), true));
}

void GFont::changeFontSize(GText* label, int dsize) {
    require::nonNull(label, "GFont::changeFontSize", "label");
    label->setFont(changeFontSize(toQFont(label->getFont()), dsize));
}
