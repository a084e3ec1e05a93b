/*
 * Checks the balance that MemoryDiagnostics keeps for each type: recordNew adds one, recordDelete
 * takes one away, and typesWithErrors reports the registered types whose balance is not zero. The
 * fixture clears the counts around each test, but registrations outlast clear and so carry over
 * from one test to the next.
 */
#include "testing/memorydiagnostics.h"

#include <gtest/gtest.h>

namespace memorytest {

struct Counted {};
// No test may register this type: the registration would survive clear, and the first test could
// then find it reported with a count of 2.
struct Uncounted {};
struct Leaky {};
template <typename T>
struct Box {};

} // namespace memorytest

using memorytest::Box;
using memorytest::Counted;
using memorytest::Leaky;
using memorytest::Uncounted;

namespace {

using Report = std::map<std::string, int>;

// The tables are process-wide: every test starts from cleared counts.
class MemoryDiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override { MemoryDiagnostics::clear(); }
    void TearDown() override { MemoryDiagnostics::clear(); }
};

} // namespace

TEST_F(MemoryDiagnosticsTest, OnlyRegisteredTypesAreReported) {
    MemoryDiagnostics::recordNew(typeid(Uncounted));
    MemoryDiagnostics::recordNew(typeid(Uncounted));
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(), Report());

    EXPECT_EQ(MemoryDiagnostics::registerSentinel(typeid(Counted)), 137);
    MemoryDiagnostics::recordNew(typeid(Counted));
    MemoryDiagnostics::recordNew(typeid(Counted));
    MemoryDiagnostics::recordDelete(typeid(Counted));
    // Two news less one delete leave 1; the two news of Uncounted are still left out.
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(), Report({{"memorytest::Counted", 1}}));
}

TEST_F(MemoryDiagnosticsTest, CountsBothWaysByReadableName) {
    MemoryDiagnostics::registerSentinel(typeid(Box<int>));
    MemoryDiagnostics::registerSentinel(typeid(Leaky));
    MemoryDiagnostics::registerSentinel(typeid(int));
    MemoryDiagnostics::recordDelete(typeid(Box<int>));
    MemoryDiagnostics::recordNew(typeid(Leaky));
    MemoryDiagnostics::recordNew(typeid(Leaky));
    MemoryDiagnostics::recordNew(typeid(int));
    MemoryDiagnostics::recordDelete(typeid(int));
    // A delete without a new counts as -1 and is reported like a leak, while int, at 1 - 1 = 0, is
    // left out although it is registered.
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(),
              Report({{"memorytest::Box<int>", -1}, {"memorytest::Leaky", 2}}));
}

TEST_F(MemoryDiagnosticsTest, RegisteringTwiceKeepsOneEntry) {
    EXPECT_EQ(MemoryDiagnostics::registerSentinel(typeid(Leaky)), 137);
    EXPECT_EQ(MemoryDiagnostics::registerSentinel(typeid(Leaky)), 137);
    MemoryDiagnostics::recordNew(typeid(Leaky));
    // One new must give 1, not 2, after the double registration.
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(), Report({{"memorytest::Leaky", 1}}));
}

TEST_F(MemoryDiagnosticsTest, ClearResetsCountsAndKeepsRegistrations) {
    MemoryDiagnostics::registerSentinel(typeid(Counted));
    MemoryDiagnostics::recordNew(typeid(Counted));
    MemoryDiagnostics::clear();
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(), Report());
    MemoryDiagnostics::recordDelete(typeid(Counted));
    // Had the earlier new survived clear, the balance would be 0 and the report empty.
    EXPECT_EQ(MemoryDiagnostics::typesWithErrors(), Report({{"memorytest::Counted", -1}}));
}
