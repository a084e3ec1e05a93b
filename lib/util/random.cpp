/*
 * Draws integers, reals, booleans and packed colors from the C library's single rand sequence.
 * Each draw first runs a seeding step that acts once per process, and setRandomSeed runs it too.
 * Ranged values scale a fraction in [0, 1); the full-range color takes raw bits.
 */
#include "util/random.h"

#include "system/error.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

bool _initialized = false;

const double RAND_SPAN = 2147483648.0; // 2^31: every rand() value divided by it lies in [0, 1)

void initRandomSeed() {
    if (_initialized) {
        return;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::rand();
    _initialized = true;
}

double nextFraction() {
    initRandomSeed();
    return std::rand() / RAND_SPAN;
}

std::string colorToHex(int color) {
    const char* digits = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) {
        text += digits[(color >> shift) & 0xF];
    }
    return text;
}

} // namespace

void setRandomSeed(int seed) {
    // Uses up the one-time clock seeding first; otherwise the next draw would run it and overwrite
    // this seed.
    initRandomSeed();
    std::srand(static_cast<unsigned>(seed));
}

int randomInteger(int low, int high) {
    double d = nextFraction();
    // Computed in double because high - low + 1 can overflow int. For 1 to 6 the span is 6, and a
    // fraction of 0.5 gives floor(1 + 3) = 4.
    double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    return static_cast<int>(std::floor(low + d * span));
}

double randomReal(double low, double high) {
    double d = nextFraction();
    return low + d * (high - low);
}

bool randomChance(double probability) {
    return probability > randomReal(0, 1);
}

bool randomBool() {
    return randomChance(0.5);
}

int randomColor() {
    initRandomSeed();
    return std::rand() & 0xFFFFFF;
}

int randomColor(int min, int max) {
    if (min < 0 || min > 255 || max < 0 || max > 255 || min > max) {
        error("randomColor: min/max values out of range");
    }
    int red = randomInteger(min, max);
    int green = randomInteger(min, max);
    int blue = randomInteger(min, max);
    return red * 65536 + green * 256 + blue;
}

std::string randomColorString() {
    return colorToHex(randomColor());
}

std::string randomColorString(int min, int max) {
    return colorToHex(randomColor(min, max));
}
