/*
 * Declares static functions that convert font strings to and from QFont and derive changed fonts;
 * the GInteractor and GText overloads read the object's font, change it and set it again.
 */
#pragma once

#include <string>

#include <QFont>

class GInteractor;
class GText;

// Conversions between font strings ("Family-style-size", style and size in
// either order) and Qt fonts, and helpers that derive one font from another.
class GFont {
public:
    GFont() = delete;

    static QFont toQFont(const std::string& fontString);
    // What the string leaves out comes from baseFont: "*-Bold" on a 14-point font keeps its family
    // and size.
    static QFont toQFont(const QFont& baseFont, const std::string& fontString);
    static std::string toFontString(const QFont& font);
    static QFont::StyleHint getStyleHint(const std::string& fontFamily);

    static QFont deriveQFont(const QFont& font, QFont::Weight weight, int size);
    static QFont deriveQFont(const QFont& font, const std::string& fontFamily, QFont::Weight weight,
                             int size);
    static QFont deriveQFont(const std::string& font, QFont::Weight weight, int size);
    static QFont deriveQFont(const std::string& font, const std::string& fontFamily,
                             QFont::Weight weight, int size);

    // The resulting size is at least 1 point.
    static QFont changeFontSize(const QFont& font, int dsize);
    static void changeFontSize(GInteractor* interactor, int dsize);
    static void changeFontSize(GText* label, int dsize);
    static void boldFont(GInteractor* interactor);
    static void italicFont(GInteractor* interactor);
};
