#include "collections/hashcode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bytes of a floating-point value as it is stored in memory.
template <typename Real>
int hashStoredBytes(Real value, std::size_t length) {
    unsigned char bytes[sizeof(Real)];
    std::memcpy(bytes, &value, sizeof(Real));
    return hashCode(bytes, length);
}

} // namespace

int hashSeed() {
    return 5381;
}

int hashMultiplier() {
    return 33;
}

int hashMask() {
    return 0x7FFFFFFF;
}

int hashCode(int value) {
    return value & hashMask();
}

int hashCode(bool value) {
    return hashCode(value ? 1 : 0);
}

int hashCode(char value) {
    // Plain char is unsigned on some targets; the hash takes the signed value everywhere.
    return hashCode(static_cast<int>(static_cast<signed char>(value)));
}

int hashCode(short value) {
    return hashCode(static_cast<int>(value));
}

int hashCode(unsigned short value) {
    return hashCode(static_cast<int>(value));
}

int hashCode(unsigned int value) {
    return hashCode(static_cast<int>(value));
}

int hashCode(long value) {
    return hashCode(static_cast<unsigned int>(value));
}

int hashCode(unsigned long value) {
    return hashCode(static_cast<unsigned int>(value));
}

int hashCode(float value) {
    return hashStoredBytes(value, sizeof(value));
}

int hashCode(double value) {
    return hashStoredBytes(value, sizeof(value));
}

int hashCode(long double value) {
    // The 80-bit extended value fills 10 bytes; the rest of its storage is padding. Where
    // long double is narrower, its whole storage is hashed and nothing beyond it.
    return hashStoredBytes(value, std::min<std::size_t>(10, sizeof(value)));
}

int hashCode(const void* pointer) {
    return hashCode(reinterpret_cast<unsigned long>(pointer));
}

int hashCode(const void* bytes, std::size_t length) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::uint32_t hash = static_cast<std::uint32_t>(hashSeed());
    for (std::size_t i = 0; i < length; i++) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): bytes count as signed in the hash values
        const int signedByte = static_cast<signed char>(data[i]);
        hash = hash * static_cast<std::uint32_t>(hashMultiplier()) +
               static_cast<std::uint32_t>(signedByte);
    }
    return hashCode(hash);
}

int hashCode(const char* text) {
    return hashCode(text, std::strlen(text));
}

int hashCode(const std::string& text) {
    return hashCode(text.data(), text.size());
}
