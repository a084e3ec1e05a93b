#include "io/filelib.h"

#include "collections/errormessage.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>

TEST(FilelibPaths, HeadTailExtensionRoot) {
    struct Case {
        const char* path;
        const char* head;
        const char* tail;
        const char* extension;
        const char* root;
    } cases[] = {
        {"a/b/c", "a/b", "c", "", "a/b/c"},
        {"/a", "/", "a", "", "/a"},
        {"a", "", "a", "", "a"},
        {"a/b/", "a/b", "", "", "a/b/"},
        {"a\\b\\c.txt", "a\\b", "c.txt", ".txt", "a\\b\\c"},
        {"\\a", "/", "a", "", "\\a"},
        {"a.b/c", "a.b", "c", "", "a.b/c"},
        {"a/b.c.txt", "a", "b.c.txt", ".txt", "a/b.c"},
        {".profile", "", ".profile", ".profile", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getHead(c.path), c.head) << c.path;
        EXPECT_EQ(getTail(c.path), c.tail) << c.path;
        EXPECT_EQ(getExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(getRoot(c.path), c.root) << c.path;
    }
}

TEST(FilelibPaths, DefaultExtension) {
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"a", ".txt", "a.txt"},
        {"a.dat", ".txt", "a.dat"},
        {"a.dat", "*.txt", "a.txt"},
        {"dir.x/a", ".txt", "dir.x/a.txt"},
        {"dir.x\\a", ".txt", "dir.x\\a.txt"},
        {"a", "txt", "atxt"},
        {"a.dat", "*txt", "atxt"},
        {"a.b.c", "*.d", "a.b.d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultExtension(c.name, c.extension), c.expected)
            << c.name << " + " << c.extension;
    }
}

TEST(FilelibPaths, Separators) {
    EXPECT_EQ(getDirectoryPathSeparator(), "/");
    EXPECT_EQ(getSearchPathSeparator(), ":");
}

TEST(FilelibPaths, MatchFilenamePattern) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.txt", "*.txt", true},
        {".txt", "*.txt", true},
        {"a.TXT", "*.txt", false},
        {"a.txt.bak", "*.txt", false},
        {"b1", "[a-c]?", true},
        {"d1", "[a-c]?", false},
        {"b", "[a-c]?", false},
        {"d", "[^a-c]*", true},
        {"a", "[^a-c]*", false},
        {"x", "[]", false},
        {"b", "[z-a]", false},
        {"z", "[z-a]", false},
        {"", "", true},
        {"", "*", true},
        {"a", "", false},
        {"abc", "a*c", true},
        {"ac", "a*c", true},
        {"abd", "a*c", false},
        {"abc", "???", true},
        {"ab", "???", false},
        {"b", "[abc]", true},
        {"d", "[abc]", false},
        {"x.cpp", "*.[ch]*", true},
        {"a*b", "a*b", true},
        {"aXbXc", "*X*X*", true},
        {"aXb", "*X*X*", false},
        {"report-7.txt", "*-[0-9].txt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchFilenamePattern(c.name, c.pattern), c.matches)
            << '"' << c.name << "\" vs \"" << c.pattern << '"';
    }
}

TEST(FilelibPaths, MatchFilenamePatternMissingBracket) {
    for (const char* pattern : {"[abc", "[", "[^", "*[a-", "[a-]"}) {
        EXPECT_EQ(messageOf([pattern] { matchFilenamePattern("a", pattern); }),
                  "matchFilenamePattern: missing ]")
            << pattern;
    }
    // A name that is used up before the set never reaches it.
    EXPECT_FALSE(matchFilenamePattern("", "[abc"));
}

class FilelibEnvironment : public TestFolder {};

TEST_F(FilelibEnvironment, ExpandPathname) {
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"", ""},        {"~", home},        {"~/a/b", home + "/a/b"}, {"~\\a", home + "/a"},
        {"a\\b", "a/b"}, {"a/~/b", "a/~/b"}, {"/x/y", "/x/y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expandPathname(c.path), c.expected) << c.path;
    }
    passwd* rootEntry = getpwnam("root");
    ASSERT_NE(rootEntry, nullptr);
    EXPECT_EQ(expandPathname("~root/x"), std::string(rootEntry->pw_dir) + "/x");
    EXPECT_EQ(messageOf([] { expandPathname("~no-such-user-tolvane/x"); }),
              "expandPathname: No such user");
}

TEST_F(FilelibEnvironment, ExpandPathnameWithoutHomeUsesPasswordDatabase) {
    unsetenv("HOME");
    passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(expandPathname("~/f"), std::string(entry->pw_dir) + "/f");
}

TEST_F(FilelibEnvironment, TempDirectoryTakesTheFirstVariableSet) {
    EXPECT_EQ(getTempDirectory(), "/tmp");
    setenv("TEMPDIR", "/from-tempdir", 1);
    EXPECT_EQ(getTempDirectory(), "/from-tempdir");
    setenv("TEMP", "/from-temp", 1);
    EXPECT_EQ(getTempDirectory(), "/from-temp");
    setenv("TMP", "/from-tmp", 1);
    EXPECT_EQ(getTempDirectory(), "/from-tmp");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(getTempDirectory(), "");
}
