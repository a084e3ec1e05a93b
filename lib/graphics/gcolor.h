/*
 * Declares conversions that meet in the packed integer: strings are parsed into it, and QColor
 * values and components are split from it.
 */
#pragma once

#include <string>

#include <QColor>

#include "collections/map.h"

// Conversions between color strings ("red", "#RRGGBB", "#AARRGGBB"), packed
// RGB/ARGB integers and Qt colors. Static only; the two name tables are
// filled once, on first use.
class GColor {
public:
    GColor() = delete;

    static int convertColorToRGB(const std::string& color);
    // Gives the same value as convertColorToRGB; a name or "#RRGGBB" leaves the alpha byte 0.
    static int convertColorToARGB(const std::string& color);
    // Looks only at the length of 9 and the '#', not at the digits.
    static bool hasAlpha(const std::string& color);
    static double getLuminance(const std::string& color);

    static std::string convertRGBToColor(int r, int g, int b);
    static std::string convertRGBToColor(int rgb);
    static std::string convertARGBToColor(int a, int r, int g, int b);
    static std::string convertARGBToColor(int argb);
    static std::string convertQColorToColor(const QColor& color);

    static int convertRGBToRGB(int r, int g, int b);
    static int convertARGBToARGB(int a, int r, int g, int b);
    static int convertQColorToRGB(const QColor& color);
    // Ignores the top byte, so it also accepts packed ARGB.
    static void splitRGB(int rgb, int& r, int& g, int& b);
    static void splitARGB(int argb, int& a, int& r, int& g, int& b);
    static int fixAlpha(int argb);

    static QColor toQColor(const std::string& color);
    static QColor toQColorARGB(int argb);

    static double getLuminance(int rgb);

    // Returned by reference, so an entry a caller changes affects later lookups.
    static Map<std::string, int>& colorTable();
    static Map<std::string, std::string>& colorNameTable();
    static std::string canonicalColorName(const std::string& name);
};
