/*
 * Checks that error() throws an ErrorException with the given message, that the kind starts as
 * "error" and can be replaced, and how the exception streams.
 */
#include "system/error.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(ErrorException, CarriesMessageAndKind) {
    ErrorException ex("something broke");
    EXPECT_STREQ(ex.what(), "something broke");
    EXPECT_EQ(ex.getMessage(), "something broke");
    EXPECT_EQ(ex.getKind(), "error");
    ex.setKind("io");
    EXPECT_EQ(ex.getKind(), "io");
}

TEST(ErrorException, ErrorThrowsTheMessage) {
    try {
        error("bad thing");
        // Without this line, an error() that returned would pass unnoticed.
        FAIL() << "error() returned";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "bad thing");
    }
}

TEST(ErrorException, StreamsWithPrefixAndNoLineEnd) {
    std::ostringstream out;
    out << ErrorException("abc");
    EXPECT_EQ(out.str(), "ErrorException: abc");
}
