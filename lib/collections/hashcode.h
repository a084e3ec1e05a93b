#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// Non-negative 31-bit hashes of basic values and strings, and a composite over several values.
int hashSeed();
int hashMultiplier();
int hashMask();

int hashCode(bool value);
int hashCode(char value);
int hashCode(short value);
int hashCode(unsigned short value);
int hashCode(int value);
int hashCode(unsigned int value);
int hashCode(long value);
int hashCode(unsigned long value);
int hashCode(float value);
int hashCode(double value);
int hashCode(long double value);
int hashCode(const void* pointer);
int hashCode(const void* bytes, std::size_t length);
int hashCode(const char* text);
int hashCode(const std::string& text);

// (seed + hash of the rest) × multiplier + hash of the first, wrapping as 32-bit ints. A pointer
// followed by a length is the byte hash above, not a composite.
template <typename T1, typename T2, typename... Rest,
          typename = std::enable_if_t<!std::is_pointer_v<std::decay_t<T1>>>>
int hashCode(const T1& first, const T2& second, const Rest&... rest) {
    const unsigned int combined = (static_cast<unsigned int>(hashSeed()) +
                                   static_cast<unsigned int>(hashCode(second, rest...))) *
                                      static_cast<unsigned int>(hashMultiplier()) +
                                  static_cast<unsigned int>(hashCode(first));
    return hashCode(combined);
}

namespace tolvanelib {
namespace collections {

// Three-way comparison of value pairs in order: the first pair that is not equal decides.
// Values neither less nor greater (a NaN among them) count as equal.
template <typename T>
int compareTo(const T& a, const T& b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    return 0;
}

template <typename T, typename... Rest>
int compareTo(const T& a, const T& b, const Rest&... rest) {
    const int first = compareTo(a, b);
    return first != 0 ? first : compareTo(rest...);
}

} // namespace collections
} // namespace tolvanelib
