#pragma once

#include "collections/vector.h"
#include "system/error.h"

#include <string>

// Pseudo-random values over the C library's generator, seeded lazily with the
// time of day unless setRandomSeed comes first.

void setRandomSeed(int seed);

int randomInteger(int low, int high);
double randomReal(double low, double high);
bool randomChance(double probability);
bool randomBool();

// Packed 0xRRGGBB colors and their "#RRGGBB" text forms.
int randomColor();
int randomColor(int min, int max);
std::string randomColorString();
std::string randomColorString(int min, int max);

namespace tolvanelib {
namespace collections {

// A uniformly chosen element of any collection with isEmpty, size and indexing.
template <typename Collection>
const auto& randomElementIndexed(const Collection& collection) {
    if (collection.isEmpty()) {
        error("randomElement: empty collection was passed");
    }
    return collection[randomInteger(0, collection.size() - 1)];
}

} // namespace collections
} // namespace tolvanelib

template <typename T>
const T& randomElement(const Vector<T>& collection) {
    return tolvanelib::collections::randomElementIndexed(collection);
}
