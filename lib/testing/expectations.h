#pragma once

#include "system/error.h"
#include "testing/textutils.h"

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

// What a failed check throws out of a test body; the runner reports it as "Incorrect".
class TestFailedException : public std::logic_error {
public:
    explicit TestFailedException(const std::string& message);
};

// Returns when condition holds, else fails with the message at that line.
void doExpect(bool condition, const std::string& message, unsigned long line);
// Throws TestFailedException with "Line <line>: <message>", or the message alone for line 0.
[[noreturn]] void doFail(const std::string& message, unsigned long line);

template <typename A, typename B>
bool _areEqual(const A& first, const B& second) {
    return first == second;
}

namespace tolvanelib {

// Indent of the lines under a failed check's first line.
const char* const CHECK_DETAIL_INDENT = "                ";
const unsigned long EXPECT_VALUE_LIMIT = 300;

template <typename A, typename B>
void expectEqual(const A& first, const B& second, const char* firstText, const char* secondText,
                 unsigned long line) {
    std::ostringstream message;
    message << "EXPECT_EQUAL failed: " << firstText << " != " << secondText << "\n"
            << CHECK_DETAIL_INDENT << firstText << " = "
            << abbreviate(debugFriendlyString(first), EXPECT_VALUE_LIMIT) << "\n"
            << CHECK_DETAIL_INDENT << secondText << " = "
            << abbreviate(debugFriendlyString(second), EXPECT_VALUE_LIMIT);
    doExpect(_areEqual(first, second), message.str(), line);
}

// Only an ErrorException counts as an error; anything else thrown goes on to the runner.
void expectError(const std::function<void()>& code, const std::string& codeText,
                 unsigned long line);
void expectNoError(const std::function<void()>& code, const std::string& codeText,
                   unsigned long line);

} // namespace tolvanelib

// The checks of a test body. Each evaluates its operands once and, when the
// check fails, ends the test with a message naming its line, its source text
// and the values involved.
#define EXPECT(...)                                                                                \
    doExpect(static_cast<bool>(__VA_ARGS__), "EXPECT failed: " #__VA_ARGS__ " is not true.",       \
             __LINE__)

// Operands evaluated first, then second, each exactly once.
#define EXPECT_EQUAL(first, second)                                                                \
    do {                                                                                           \
        const auto& _expectFirst = (first);                                                        \
        const auto& _expectSecond = (second);                                                      \
        tolvanelib::expectEqual(_expectFirst, _expectSecond, #first, #second, __LINE__);           \
    } while (false)

// The expression must raise an error through error(...).
#define EXPECT_ERROR(...)                                                                          \
    tolvanelib::expectError([&] { (void)(__VA_ARGS__); }, #__VA_ARGS__, __LINE__)

// The expression must not raise an error through error(...).
#define EXPECT_NO_ERROR(...)                                                                       \
    tolvanelib::expectNoError([&] { (void)(__VA_ARGS__); }, #__VA_ARGS__, __LINE__)
