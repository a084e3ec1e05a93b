#pragma once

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
