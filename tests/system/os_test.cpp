/*
 * Checks that the system has a name and, on Linux and macOS, that only the matching query holds.
 */
#include "system/os.h"

#include <gtest/gtest.h>

TEST(OS, FactsAboutThisSystem) {
    EXPECT_FALSE(OS::getName().empty());
#ifdef __linux__
    EXPECT_TRUE(OS::isLinux());
    EXPECT_FALSE(OS::isMac());
    EXPECT_FALSE(OS::isWindows());
#elif defined(__APPLE__)
    EXPECT_TRUE(OS::isMac());
    EXPECT_FALSE(OS::isLinux());
    EXPECT_FALSE(OS::isWindows());
#endif
}
