#include "util/random.h"

#include "system/error.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

const int DRAWS = 2000;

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

std::string errorOf(void (*call)()) {
    try {
        call();
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
    return "<no error>";
}

} // namespace

TEST(Random, SameSeedRepeatsTheSequence) {
    setRandomSeed(42);
    std::vector<double> first = drawMixedSequence();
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
        EXPECT_EQ(randomInteger(5, 5), 5);
        int wide = randomInteger(INT_MIN, INT_MAX);
        (void)wide;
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
        for (int shift : {16, 8, 0}) {
            int part = (limited >> shift) & 0xFF;
            ASSERT_GE(part, 100);
            ASSERT_LE(part, 120);
        }
        std::string text = randomColorString();
        ASSERT_EQ(text.size(), 7u);
        ASSERT_EQ(text[0], '#');
        ASSERT_EQ(text.find_first_not_of("0123456789ABCDEF", 1), std::string::npos) << text;
    }
    EXPECT_EQ(randomColor(255, 255), 0xFFFFFF);
    EXPECT_EQ(randomColorString(255, 255), "#FFFFFF");
    EXPECT_EQ(randomColorString(0, 0), "#000000");
}

TEST(Random, ColorRangeErrors) {
    const std::string message = "randomColor: min/max values out of range";
    EXPECT_EQ(errorOf([] { randomColor(200, 100); }), message);
    EXPECT_EQ(errorOf([] { randomColor(-1, 10); }), message);
    EXPECT_EQ(errorOf([] { randomColor(0, 256); }), message);
    EXPECT_EQ(errorOf([] { randomColorString(300, 300); }), message);
}
