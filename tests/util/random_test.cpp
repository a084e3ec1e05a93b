/*
 * Tests the random helpers through properties that hold for whatever values come out: ranges,
 * reachable ends, repeatability and error messages. Apart from the reseeding test, no test sets a
 * seed, so the checks can't rely on particular draws. Loops of DRAWS rounds give rare values a
 * chance to appear.
 */
#include "util/random.h"

#include "collections/errormessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

// Large enough that a missing outcome means a defect, not bad luck: a fair two-way draw gives the
// same side 2000 times with probability 2^-1999.
const int DRAWS = 2000;

// Interleaves four generators, so a repeat after reseeding shows that the seed governs them
// together. The ints and bools convert to double exactly, which makes comparing with == sound.
std::vector<double> drawMixedSequence() {
    std::vector<double> values;
    for (int i = 0; i < 20; i++) {
        values.push_back(randomInteger(-1000, 1000));
        values.push_back(randomReal(0, 1));
        values.push_back(randomColor());
        values.push_back(randomBool());
    }
    return values;
}

} // namespace

TEST(Random, SameSeedRepeatsTheSequence) {
    setRandomSeed(42);
    std::vector<double> first = drawMixedSequence();
    // One further draw, so that reseeding has to restart the sequence from a different position.
    randomInteger(0, 10);
    setRandomSeed(42);
    EXPECT_EQ(drawMixedSequence(), first);
    setRandomSeed(43);
    EXPECT_NE(drawMixedSequence(), first);
}

TEST(Random, IntegerStaysInRangeAndReachesBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < DRAWS; i++) {
        int value = randomInteger(0, 1);
        ASSERT_TRUE(value == 0 || value == 1) << value;
        seen.insert(value);
        // A range of one value must return that value.
        EXPECT_EQ(randomInteger(5, 5), 5);
        // The widest span does not fit in an int; the sanitizers watch this call.
        randomInteger(INT_MIN, INT_MAX);
        int negative = randomInteger(-3, -1);
        EXPECT_TRUE(negative >= -3 && negative <= -1) << negative;
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Random, RealStaysInHalfOpenRange) {
    for (int i = 0; i < DRAWS; i++) {
        double value = randomReal(-2.5, 2.5);
        ASSERT_GE(value, -2.5);
        ASSERT_LT(value, 2.5);
    }
}

TEST(Random, ChanceExtremesAreCertain) {
    int heads = 0;
    for (int i = 0; i < DRAWS; i++) {
        EXPECT_FALSE(randomChance(0));
        EXPECT_TRUE(randomChance(1));
        heads += randomBool() ? 1 : 0;
    }
    EXPECT_GT(heads, 0);
    EXPECT_LT(heads, DRAWS);
}

TEST(Random, ColorsStayInRange) {
    for (int i = 0; i < DRAWS; i++) {
        int any = randomColor();
        ASSERT_GE(any, 0);
        ASSERT_LE(any, 0xFFFFFF);
        int limited = randomColor(100, 120);
        // The limits apply to each colour byte, not to the whole number: 0x646E78 splits into 100,
        // 110 and 120, and so fits 100 to 120.
        for (int shift : {16, 8, 0}) {
            int part = (limited >> shift) & 0xFF;
            ASSERT_GE(part, 100);
            ASSERT_LE(part, 120);
        }
        std::string text = randomColorString();
        ASSERT_EQ(text.size(), 7u);
        ASSERT_EQ(text[0], '#');
        // The search starts at 1 to skip the '#'; npos then means the other six characters are
        // uppercase hex digits.
        ASSERT_EQ(text.find_first_not_of("0123456789ABCDEF", 1), std::string::npos) << text;
    }
    EXPECT_EQ(randomColor(255, 255), 0xFFFFFF);
    EXPECT_EQ(randomColorString(255, 255), "#FFFFFF");
    EXPECT_EQ(randomColorString(0, 0), "#000000");
}

TEST(Random, ColorRangeErrors) {
    // The string variant must report under the name randomColor too. The calls cover reversed
    // limits, one below 0 and others above 255.
    const std::string message = "randomColor: min/max values out of range";
    EXPECT_EQ(messageOf([] { randomColor(200, 100); }), message);
    EXPECT_EQ(messageOf([] { randomColor(-1, 10); }), message);
    EXPECT_EQ(messageOf([] { randomColor(0, 256); }), message);
    EXPECT_EQ(messageOf([] { randomColorString(300, 300); }), message);
}

TEST(Random, ElementIsOneOfTheCollection) {
    Vector<std::string> phrases = {"good", "fine", "great"};
    std::set<std::string> seen;
    for (int i = 0; i < DRAWS; i++) {
        const std::string& chosen = randomElement(phrases);
        ASSERT_NE(phrases.indexOf(chosen), -1) << chosen;
        seen.insert(chosen);
    }
    // Three distinct values seen means that no position, first and last included, is left out.
    EXPECT_EQ(seen.size(), 3u);
    Vector<std::string> empty;
    EXPECT_EQ(messageOf([&] { randomElement(empty); }),
              "randomElement: empty collection was passed");
}
