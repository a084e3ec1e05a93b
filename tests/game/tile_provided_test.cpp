// The tile's provided tests, run straight from the test table.
#include "io/consolecapture.h"
#include "testing/testcase.h"

#include <gtest/gtest.h>

#include <vector>

// The table for "tile.cpp" is keyed by line, so walking it meets the tests in line order. The line
// numbers are pinned here: if the registered lines move, this list must follow.
TEST(TileProvidedTests, SevenRegisteredInLineOrder) {
    const struct {
        int line;
        const char* description;
    } expected[] = {
        {120, "Testing Display Form"},     {127, "Testing Display Form"},
        {134, "Testing << overload"},      {141, "Testing << overload"},
        {148, "Testing getOrientation()"}, {155, "Testing setOrientation()"},
        {169, "Testing isMatched()"},
    };
    const auto& tests = gTestsMap().at("tile.cpp");
    // Stops the test on a wrong count, since the loop below would otherwise step past the last
    // entry.
    ASSERT_EQ(tests.size(), std::size(expected));
    auto entry = tests.begin();
    for (const auto& e : expected) {
        EXPECT_EQ(entry->first, e.line);
        EXPECT_EQ(entry->second.line, e.line);
        EXPECT_EQ(entry->second.description, e.description);
        EXPECT_EQ(entry->second.kind, "PROVIDED_TEST");
        EXPECT_EQ(entry->second.file, "tile.cpp");
        ++entry;
    }
}

TEST(TileProvidedTests, EveryBodyPasses) {
    std::vector<std::string> outputs;
    for (const auto& [line, testCase] : gTestsMap().at("tile.cpp")) {
        // A new capture for each body keeps its output apart from that of the others.
        ConsoleCapture console("");
        try {
            testCase.callback();
        } catch (const TestFailedException& ex) {
            // The failure is recorded without leaving the loop, so the remaining bodies still run
            // and the outputs stay one per test.
            ADD_FAILURE() << ex.what();
        }
        outputs.push_back(console.out());
    }
    ASSERT_EQ(outputs.size(), 7u);
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(outputs[i], "") << i;
    }
    // Only the last test prints. Each pair of tiles is asked about from both sides, so "t2 is
    // below t1" and "t1 is above t2" must agree.
    EXPECT_EQ(outputs[6], "\n"
                          "t1:\n  a\nA   B\n  b\n\n"
                          "\n"
                          "t2:\n  B\nc   a\n  C\n\n"
                          "if t2 is above t1, no match\n"
                          "if t2 is below t1, match\n"
                          "if t2 is to the left of t1, match\n"
                          "if t2 is to the right of t1, no match\n"
                          "if t1 is above t2, match\n"
                          "if t1 is below t2, no match\n"
                          "if t1 is to the left of t2, no match\n"
                          "if t1 is to the right of t2, match\n");
}
