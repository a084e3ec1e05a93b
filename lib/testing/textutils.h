#pragma once

#include <sstream>
#include <string>

// Text forms that test reports use to show values.

// The text between double quotes, with quotes, backslashes and every byte
// that is not visible ASCII or a blank escaped ("\x0a" for a newline).
std::string quotedVersionOf(const std::string& text);
// The character between single quotes, escaped the same way.
std::string quotedVersionOf(char c);

// The decimal form with a comma between groups of three digits: "-1,234".
std::string addCommasTo(int n);

// The count with commas, a blank and the singular for exactly 1, else the plural.
template <typename T>
std::string pluralize(const T& n, const std::string& singular, const std::string& plural) {
    return addCommasTo(n) + " " + (n == 1 ? singular : plural);
}

template <typename T>
std::string pluralize(const T& n, const std::string& singular) {
    return pluralize(n, singular, singular + "s");
}

// The text when shorter than limit, else its first limit characters and " ...".
std::string abbreviate(const std::string& text, unsigned long limit);

// A value as a failed check shows it: texts quoted, everything else streamed.
std::string debugFriendlyString(const std::string& value);
std::string debugFriendlyString(const char* value);

template <typename T>
std::string debugFriendlyString(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
