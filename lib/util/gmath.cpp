/*
 * Provides trigonometry in degrees, vector measures and digit counting; the degree functions
 * convert through toRadians and toDegrees.
 */
#include "util/gmath.h"

#include "system/error.h"

const double PI = 3.14159265358979323846;
const double E = 2.71828182845904523536;

namespace {
const int MAX_DIGIT_COUNT = 65;
} // namespace

double toRadians(double degrees) {
    return PI * degrees / 180;
}

double toDegrees(double radians) {
    return 180 * radians / PI;
}

double sinDegrees(double angle) {
    return std::sin(toRadians(angle));
}

double cosDegrees(double angle) {
    return std::cos(toRadians(angle));
}

double tanDegrees(double angle) {
    return std::tan(toRadians(angle));
}

double vectorAngle(double x, double y) {
    if (floatingPointEqual(x, 0) && floatingPointEqual(y, 0)) {
        return 0;
    }
    // y is negated because it grows downwards: (0, -1) points up and gives 90.
    return toDegrees(std::atan2(-y, x));
}

double vectorDistance(double x, double y) {
    return std::sqrt(x * x + y * y);
}

int countDigits(int n, int base) {
    if (base < 1) {
        error("countDigits: base must be 1 or greater");
    }
    // Work in long so that the magnitude of the most negative int fits.
    long magnitude = n < 0 ? -static_cast<long>(n) : n;
    int digits = 0;
    // Base 1 never shrinks the magnitude, so the cap ends the loop and any non-zero n gives 65.
    // Zero skips the loop and gives 0.
    while (magnitude > 0 && digits < MAX_DIGIT_COUNT) {
        magnitude /= base;
        digits++;
    }
    return digits;
}
