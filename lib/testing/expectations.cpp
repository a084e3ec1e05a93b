/*
 * Turns failed checks into exceptions: failures here end in doFail, whose TestFailedException
 * unwinds the test body. The two error checks run the given code and look only at whether an
 * ErrorException comes out.
 */
#include "testing/expectations.h"

TestFailedException::TestFailedException(const std::string& message) : std::logic_error(message) {}

void doExpect(bool condition, const std::string& message, unsigned long line) {
    if (!condition) {
        doFail(message, line);
    }
}

void doFail(const std::string& message, unsigned long line) {
    if (line == 0) {
        throw TestFailedException(message);
    }
    throw TestFailedException("Line " + std::to_string(line) + ": " + message);
}

namespace tolvanelib {

void expectError(const std::function<void()>& code, const std::string& codeText,
                 unsigned long line) {
    // A check that fails inside code throws TestFailedException, which this catch does not match,
    // so the inner message reaches the runner unchanged.
    try {
        code();
    } catch (const ErrorException&) {
        return;
    }
    doFail("EXPECT_ERROR failed: " + codeText + " did not raise an error.", line);
}

void expectNoError(const std::function<void()>& code, const std::string& codeText,
                   unsigned long line) {
    try {
        code();
    } catch (const ErrorException& ex) {
        doFail("EXPECT_NO_ERROR failed: " + codeText + " raised an error.\n" + CHECK_DETAIL_INDENT +
                   "Error: " + ex.getMessage(),
               line);
    }
}

} // namespace tolvanelib
