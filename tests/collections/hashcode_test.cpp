/*
 * Fixes the exact results of the hash functions and of compareTo, so that a change in the
 * arithmetic cannot go unnoticed. Text starts from the seed 5381 and takes in each byte by
 * multiplying by 33 and adding. Whole numbers keep their low 31 bits, and composites fold the
 * hashes of their parts together from the last to the first.
 */
#include "collections/hashcode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using tolvanelib::collections::compareTo;

TEST(HashCode, ExactValues) {
    const unsigned char byteC3 = 0xC3;
    // Clearing the sign bit keeps results non-negative: -1 becomes 0x7FFFFFFF and INT_MIN becomes
    // 0. The string with a zero byte is built with its length, as it would otherwise end after the
    // a. The composite (1, 2, 3) is (5381 + hashCode(2, 3)) * 33 + 1, with 177674 for the inner
    // hash, which gives 6040816.
    const struct {
        const char* name;
        int hash;
        int expected;
    } cases[] = {
        {"seed", hashSeed(), 5381},
        {"multiplier", hashMultiplier(), 33},
        {"mask", hashMask(), 0x7FFFFFFF},
        {"text abc", hashCode("abc"), 193485963},
        {"string abc", hashCode(std::string("abc")), 193485963},
        {"empty text", hashCode(""), 5381},
        {"empty string", hashCode(std::string()), 5381},
        {"string with a zero byte", hashCode(std::string("a\0b", 3)),
         ((5381 * 33 + 97) * 33 + 0) * 33 + 98},
        {"byte 0xC3 counts as -61", hashCode(&byteC3, 1), 5381 * 33 - 61},
        {"int", hashCode(12345), 12345},
        {"int -1", hashCode(-1), 0x7FFFFFFF},
        {"int minimum", hashCode(INT_MIN), 0},
        {"bool", hashCode(true), 1},
        {"char", hashCode('a'), 97},
        {"char 0xFF", hashCode(static_cast<char>(0xFF)), 0x7FFFFFFF},
        {"short -1", hashCode(static_cast<short>(-1)), 0x7FFFFFFF},
        {"unsigned short", hashCode(static_cast<unsigned short>(65535)), 65535},
        {"unsigned int", hashCode(0x80000001u), 1},
        {"long low bits", hashCode(0x100000005L), 5},
        {"long -2", hashCode(-2L), 0x7FFFFFFE},
        {"unsigned long", hashCode(0xFFFFFFFF00000007UL), 7},
        {"pointer", hashCode(reinterpret_cast<const void*>(0x123456789UL)), 0x23456789},
        {"float 1", hashCode(1.0f), 2086469444},
        {"double 1", hashCode(1.0), 2075346996},
        {"double -0.5", hashCode(-0.5), 2075346340},
        {"composite (1, 2)", hashCode(1, 2), 177640},
        {"composite (0, 0)", hashCode(0, 0), 177573},
        {"composite (1, 2, 3)", hashCode(1, 2, 3), 6040816},
        {"composite of doubles", hashCode(1.0, 2.0), hashCode(2075346996, hashCode(2.0))},
        {"composite wraps around 32 bits", hashCode(INT_MAX, INT_MAX), 177539},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hash, c.expected) << c.name;
        EXPECT_GE(c.hash, 0) << c.name;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The x86 extended format fills ten bytes and the type is padded beyond them. Padding has no
// defined content, so hashing it could give equal values different hashes.
TEST(HashCode, LongDoubleHashesTheTenBytesOfItsValue) {
    EXPECT_EQ(hashCode(1.0L), 900447971);
    EXPECT_NE(hashCode(1.0L), hashCode(-1.0L));
}
#endif

TEST(CompareTo, PairsInOrder) {
    const double nan = std::nan("");
    // Arguments are taken two at a time and the first unequal pair decides. A NaN is neither less
    // nor greater, so its pair counts as equal: (nan, 0.0, 1.0, 0.0) is settled by 1.0 against 0.0
    // and gives 1.
    const struct {
        int result;
        int expected;
    } cases[] = {
        {compareTo(1.0, 2.0), -1},
        {compareTo(2.0, 1.0), 1},
        {compareTo(1.0, 1.0), 0},
        {compareTo(1.0, 1.0, 2.0, 3.0), -1},
        {compareTo(nan, 0.0), 0},
        {compareTo(nan, 0.0, 1.0, 0.0), 1},
        {compareTo(1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 5.0, 4.0), 1},
        {compareTo(1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0, 4.0), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected);
    }
}
