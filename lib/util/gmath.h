#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

class GPoint;

extern const double PI;
extern const double E;

double toRadians(double degrees);
double toDegrees(double radians);
double sinDegrees(double angle);
double cosDegrees(double angle);
double tanDegrees(double angle);

// Direction of (x, y) in degrees, counter-clockwise from the positive x axis,
// with y growing downwards as on the screen.
double vectorAngle(double x, double y);
double vectorAngle(const GPoint& pt);
double vectorDistance(double x, double y);
double vectorDistance(const GPoint& pt);

int countDigits(int n, int base = 10);

template <typename T>
bool floatingPointEqual(T a, T b, T tolerance) {
    // A NaN difference compares false, so it is never equal.
    return std::fabs(a - b) <= tolerance;
}

// Equal within the type's machine epsilon scaled by the larger magnitude.
template <typename T>
bool floatingPointEqual(T a, T b) {
    T tolerance = std::numeric_limits<T>::epsilon() * std::fmax(std::fabs(a), std::fabs(b));
    return floatingPointEqual(a, b, tolerance);
}

template <typename T>
bool floatingPointEqual(T a, int b) {
    return floatingPointEqual(a, static_cast<T>(b));
}
