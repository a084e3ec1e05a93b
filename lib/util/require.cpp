/*
 * Implements the argument checks as thin overloads over a few templates, so that integer and
 * floating-point values follow the same rules. A check that holds returns at once without building
 * its message. On failure the template picks the caller's details or composes a text with the
 * offending value, fills in a default value name, and passes both to _errorMessage, which joins
 * the parts and raises the error. The pair checks test x before y, so x is the one named when both
 * are wrong.
 */
#include "util/require.h"

#include "system/error.h"

#include <cstdio>

namespace {

// The int checks are widened to long before they get here: a plain int argument would be ambiguous
// between this overload and the double one.
std::string numberText(long value) {
    return std::to_string(value);
}

// Fixed notation, six decimals, no exponent: -1 is "-1.000000".
std::string numberText(double value) {
    // The longest finite double takes 309 digits before the point; with sign, point and six
    // decimals that is 317 characters, so the buffer holds any value.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

// Returns one of its arguments by reference. A literal passed as fallback becomes a temporary that
// lives only until the end of the calling expression, so use the result there and don't keep it.
const std::string& orDefault(const std::string& given, const std::string& fallback) {
    return given.empty() ? fallback : given;
}

const std::string DEFAULT_VALUE_NAME = "value";

template <typename T>
void checkInRange(T value, T min, T max, const std::string& caller, const std::string& valueName,
                  const std::string& details) {
    // Written as the condition for passing, so a NaN, for which every comparison is false, is
    // reported as out of range.
    if (min <= value && value <= max) {
        return;
    }
    // With 12 checked against 0 to 10 for caller "f" and no names or details given, the message is
    // "f:  value must be between 0 and 10 inclusive but was 12".
    require::_errorMessage(caller, orDefault(valueName, DEFAULT_VALUE_NAME),
                           details.empty() ? "must be between " + numberText(min) + " and " +
                                                 numberText(max) + " inclusive but was " +
                                                 numberText(value)
                                           : details);
}

template <typename T>
void checkInRange2D(T x, T y, T minX, T minY, T maxX, T maxY, const std::string& caller,
                    const std::string& xValueName, const std::string& yValueName,
                    const std::string& details) {
    // The message is built only for a failure: pixel loops run this check per pixel.
    if (x >= minX && x <= maxX && y >= minY && y <= maxY) {
        return;
    }
    std::string text = details;
    if (text.empty()) {
        text = "must be between (" + numberText(minX) + "," + numberText(minY) + ")-(" +
               numberText(maxX) + "," + numberText(maxY) + ") inclusive but was (" +
               numberText(x) + "," + numberText(y) + ")";
    }
    // At least one of these two calls fails, because the combined test above did. They decide
    // which coordinate's name goes into the message, while the shared text shows both coordinates.
    checkInRange(x, minX, maxX, caller, xValueName, text);
    checkInRange(y, minY, maxY, caller, yValueName, text);
}

template <typename T>
void checkNonNegative(T value, const std::string& caller, const std::string& valueName,
                      const std::string& details) {
    // A NaN fails this test as well, and negative zero passes it.
    if (value >= 0) {
        return;
    }
    require::_errorMessage(caller, orDefault(valueName, DEFAULT_VALUE_NAME),
                           details.empty() ? "must be non-negative but was " + numberText(value)
                                           : details);
}

template <typename T>
void checkPositive(T value, const std::string& caller, const std::string& valueName,
                   const std::string& details) {
    if (value > 0) {
        return;
    }
    require::_errorMessage(caller, orDefault(valueName, DEFAULT_VALUE_NAME),
                           details.empty() ? "must be positive but was " + numberText(value)
                                           : details);
}

} // namespace

namespace require {

void inRange(int value, int min, int max, const std::string& caller, const std::string& valueName,
             const std::string& details) {
    // The explicit long selects one template instance for the value and both bounds and leads to
    // the long overload of numberText.
    checkInRange<long>(value, min, max, caller, valueName, details);
}

void inRange(double value, double min, double max, const std::string& caller,
             const std::string& valueName, const std::string& details) {
    checkInRange(value, min, max, caller, valueName, details);
}

void inRange2D(int x, int y, int minX, int minY, int maxX, int maxY, const std::string& caller,
               const std::string& xValueName, const std::string& yValueName,
               const std::string& details) {
    checkInRange2D<long>(x, y, minX, minY, maxX, maxY, caller, xValueName, yValueName, details);
}

void inRange2D(double x, double y, double minX, double minY, double maxX, double maxY,
               const std::string& caller, const std::string& xValueName,
               const std::string& yValueName, const std::string& details) {
    checkInRange2D(x, y, minX, minY, maxX, maxY, caller, xValueName, yValueName, details);
}

void inRange2D(int x, int y, int maxX, int maxY, const std::string& caller,
               const std::string& xValueName, const std::string& yValueName,
               const std::string& details) {
    // The lower corner is (0, 0) and the upper one is inclusive, so a grid 10 columns wide needs a
    // maxX of 9.
    inRange2D(x, y, 0, 0, maxX, maxY, caller, xValueName, yValueName, details);
}

void inRange2D(double x, double y, double maxX, double maxY, const std::string& caller,
               const std::string& xValueName, const std::string& yValueName,
               const std::string& details) {
    // The zeros must be doubles: with int zeros neither six-number overload would be the better
    // match and the call would be ambiguous.
    inRange2D(x, y, 0.0, 0.0, maxX, maxY, caller, xValueName, yValueName, details);
}

void nonEmpty(const std::string& value, const std::string& caller, const std::string& valueName,
              const std::string& details) {
    // Only the length counts, so a string of blanks passes.
    if (!value.empty()) {
        return;
    }
    _errorMessage(caller, orDefault(valueName, "string"), orDefault(details, "must not be empty"));
}

void nonNegative(int value, const std::string& caller, const std::string& valueName,
                 const std::string& details) {
    checkNonNegative<long>(value, caller, valueName, details);
}

void nonNegative(long value, const std::string& caller, const std::string& valueName,
                 const std::string& details) {
    checkNonNegative(value, caller, valueName, details);
}

void nonNegative(double value, const std::string& caller, const std::string& valueName,
                 const std::string& details) {
    checkNonNegative(value, caller, valueName, details);
}

void nonNegative2D(int x, int y, const std::string& caller, const std::string& xValueName,
                   const std::string& yValueName, const std::string& details) {
    // A negative x throws before y is looked at. The same details text serves whichever coordinate
    // fails.
    nonNegative(x, caller, xValueName, details);
    nonNegative(y, caller, yValueName, details);
}

void nonNegative2D(double x, double y, const std::string& caller, const std::string& xValueName,
                   const std::string& yValueName, const std::string& details) {
    nonNegative(x, caller, xValueName, details);
    nonNegative(y, caller, yValueName, details);
}

void nonNull(const void* value, const std::string& caller, const std::string& valueName,
             const std::string& details) {
    if (value) {
        return;
    }
    _errorMessage(caller, orDefault(valueName, DEFAULT_VALUE_NAME),
                  orDefault(details, "must be non-null"));
}

void positive(int value, const std::string& caller, const std::string& valueName,
              const std::string& details) {
    checkPositive<long>(value, caller, valueName, details);
}

void positive(double value, const std::string& caller, const std::string& valueName,
              const std::string& details) {
    checkPositive(value, caller, valueName, details);
}

void require(bool condition, const std::string& caller, const std::string& details) {
    if (condition) {
        return;
    }
    // The value name is fixed here, so without details the message for caller "f" is just "f:
    // value".
    _errorMessage(caller, DEFAULT_VALUE_NAME, details);
}

void _errorMessage(const std::string& caller, const std::string& valueName,
                   const std::string& details) {
    std::string message = caller;
    // With neither a name nor details the caller alone is the message; error throws, so nothing
    // below runs.
    if (valueName.empty() && details.empty()) {
        error(message);
    }
    if (!message.empty()) {
        message += ": ";
    }
    if (!valueName.empty()) {
        // This space follows the one in ": ", which is why a name stands two spaces after the
        // colon. Without a caller both are left out and the message starts with the name; without
        // a name the details follow ": " directly.
        if (!message.empty()) {
            message += " ";
        }
        message += valueName;
        if (!details.empty()) {
            message += " ";
        }
    }
    message += details;
    error(message);
}

} // namespace require
