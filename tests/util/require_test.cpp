/*
 * Checks the argument validators by the exact text they raise. A table row holds a callable,
 * messageOf runs it and turns either outcome into a string, and one comparison then serves passing
 * and failing rows alike. A second test calls the message builder directly to show how the text
 * changes when the caller, name or details are empty.
 */
#include "util/require.h"

#include "system/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Catches only the library's exception type; another type would escape and fail the test, not be
// taken for a message.
std::string messageOf(const std::function<void()>& check) {
    try {
        check();
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
    // A marker and not an empty string, so a check that passes can't be confused with one that
    // raises an empty message.
    return "<passed>";
}

struct Case {
    const char* name;
    // Stored as a callable so that the check runs inside messageOf. Called while the table is
    // being built, the first failing check would abandon the whole test.
    std::function<void()> check;
    // Compared in full, including the two spaces between the caller's colon and the value name.
    const char* expected;
};

// At namespace scope, so the lambdas can use it without capturing. NaN makes every ordering
// comparison false: a test of the form "value < min or value > max" would let it through, and the
// NaN rows demand that it be rejected.
const double NaN = std::nan("");

} // namespace

TEST(Require, MessagesAndPasses) {
    // Bounds are inclusive, and zero passes nonNegative but not positive. Doubles print with six
    // decimals, so 1.5 reads 1.500000. An empty caller drops the prefix with its colon. The range
    // check in two dimensions names the coordinate that failed but prints the pair: (5,-1) against
    // a maximum of (10,10) blames y. nonNegative2D prints just the failing number, -2. Details
    // given by the caller replace the whole built-in phrase.
    const Case cases[] = {
        {"int in range passes", [] { require::inRange(5, 0, 9, "Demo::op"); }, "<passed>"},
        {"int above range, empty caller", [] { require::inRange(10, 0, 9, "", "index", ""); },
         "index must be between 0 and 9 inclusive but was 10"},
        {"double out of range", [] { require::inRange(1.5, 0.0, 1.0, "GObject::setOpacity"); },
         "GObject::setOpacity:  value must be between 0.000000 and 1.000000 inclusive but was "
         "1.500000"},
        {"double lower bound passes", [] { require::inRange(0.0, 0.0, 1.0, "Demo::op"); },
         "<passed>"},
        {"double upper bound passes", [] { require::inRange(1.0, 0.0, 1.0, "Demo::op"); },
         "<passed>"},
        {"NaN is out of range", [] { require::inRange(NaN, 0.0, 1.0, "Demo::op", "x"); },
         "Demo::op:  x must be between 0.000000 and 1.000000 inclusive but was nan"},
        {"positive int zero", [] { require::positive(0, "Demo::op", "count"); },
         "Demo::op:  count must be positive but was 0"},
        {"positive double zero", [] { require::positive(0.0, "Demo::op", "count"); },
         "Demo::op:  count must be positive but was 0.000000"},
        {"non-negative zero passes", [] { require::nonNegative(0, "Demo::op"); }, "<passed>"},
        {"non-negative double", [] { require::nonNegative(-1.0, "GWindow::setSize", "width"); },
         "GWindow::setSize:  width must be non-negative but was -1.000000"},
        {"non-negative long", [] { require::nonNegative(-5L, "GThread::join", "ms"); },
         "GThread::join:  ms must be non-negative but was -5"},
        {"non-negative NaN", [] { require::nonNegative(NaN, "Demo::op"); },
         "Demo::op:  value must be non-negative but was nan"},
        {"non-empty", [] { require::nonEmpty("", "GChooser::addItem", "item"); },
         "GChooser::addItem:  item must not be empty"},
        {"non-empty default name", [] { require::nonEmpty("", "GChooser::addItem"); },
         "GChooser::addItem:  string must not be empty"},
        {"non-null", [] { require::nonNull(nullptr, "Demo::op", "widget"); },
         "Demo::op:  widget must be non-null"},
        {"non-null default name", [] { require::nonNull(nullptr, "Demo::op"); },
         "Demo::op:  value must be non-null"},
        {"2D y fails after x passes",
         [] { require::inRange2D(5, -1, 10, 10, "Demo::op", "x", "y"); },
         "Demo::op:  y must be between (0,0)-(10,10) inclusive but was (5,-1)"},
        {"2D x reported first", [] { require::inRange2D(120, 5, 99, 49, "Demo::op", "x", "y"); },
         "Demo::op:  x must be between (0,0)-(99,49) inclusive but was (120,5)"},
        {"2D doubles",
         [] { require::inRange2D(1.0, 2.5, 0.5, 0.5, 2.0, 2.0, "Demo::op", "x", "y"); },
         "Demo::op:  y must be between (0.500000,0.500000)-(2.000000,2.000000) inclusive but "
         "was (1.000000,2.500000)"},
        {"2D non-negative y", [] { require::nonNegative2D(1, -2, "Demo::op", "x", "y"); },
         "Demo::op:  y must be non-negative but was -2"},
        {"require false", [] { require::require(false, "Demo::op", "text"); },
         "Demo::op:  value text"},
        {"require true", [] { require::require(true, "Demo::op", "text"); }, "<passed>"},
        {"given details replace built-in ones",
         [] { require::inRange(7, 0, 5, "Demo::op", "n", "is too big"); },
         "Demo::op:  n is too big"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(c.check), c.expected) << c.name;
    }
}

TEST(Require, MessageBuilderShapes) {
    // With nothing to follow it, the caller's name gets no colon.
    EXPECT_EQ(messageOf([] { require::_errorMessage("Demo::op", "", ""); }), "Demo::op");
    // Without a value name a single space follows the colon, where the table above shows two
    // before a name.
    EXPECT_EQ(messageOf([] { require::_errorMessage("Demo::op", "", "details"); }),
              "Demo::op: details");
    EXPECT_EQ(messageOf([] { require::_errorMessage("", "name", ""); }), "name");
}
