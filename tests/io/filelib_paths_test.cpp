/*
 * Checks the splitting of paths, default extensions, file name patterns and tilde expansion,
 * mostly with tables of inputs and expected results. The pattern matcher is tested three ways:
 * with chosen cases, against a slow literal definition over a full set of short names and
 * patterns, and with inputs too long for that definition. The last group depends on environment
 * variables and the password database, so it runs in the TestFolder fixture, while the others need
 * none.
 */
#include "io/filelib.h"

#include "collections/errormessage.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <vector>

TEST(FilelibPaths, HeadTailExtensionRoot) {
    // Both slashes separate. An extension starts at the last dot of the tail, so "a.b/c" has none
    // and "a/b.c.txt" splits into "a/b.c" and ".txt". ".profile" counts wholly as extension, which
    // leaves its root empty. The head of a name directly under the top folder is "/", also when it
    // was written with a backslash.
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
    // A leading "*" replaces the extension a name has; without it the extension is added only
    // where there is none. The dot belongs to the argument, so "a" with "txt" becomes "atxt". Just
    // the last extension is replaced: "a.b.c" with "*.d" gives "a.b.d".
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
    // The less obvious rows: "*" also takes a leading dot, letter case counts, "[]" and the
    // reversed range "[z-a]" match no character, and a "*" in the name is an ordinary character.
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
    // In "[a-]" the bracket is taken as the end of a range starting at "a", so nothing is left to
    // close the set.
    for (const char* pattern : {"[abc", "[", "[^", "*[a-", "[a-]"}) {
        EXPECT_EQ(messageOf([pattern] { matchFilenamePattern("a", pattern); }),
                  "matchFilenamePattern: missing ]")
            << pattern;
    }
    // A name that is used up before the set never reaches it.
    EXPECT_FALSE(matchFilenamePattern("", "[abc"));
}

namespace {

// The pattern's meaning read literally: try the rest of the pattern after a '*' at every
// position, and raise the error when an unclosed set is reached with a character left.
bool matchesByDefinition(const std::string& name, size_t s, const std::string& pattern, size_t p) {
    // At the end of the pattern the name must be used up too, or "a" would match "abc".
    if (p == pattern.size()) {
        return s == name.size();
    }
    if (pattern[p] == '*') {
        // The bound includes name.size(), so that "*" can take the whole rest of the name. Each
        // star multiplies the number of tries, which is why this function suits short texts only.
        for (size_t rest = s; rest <= name.size(); rest++) {
            if (matchesByDefinition(name, rest, pattern, p + 1)) {
                return true;
            }
        }
        return false;
    }
    // This check comes after the star, which may match an empty rest, and before the set, so that
    // an unclosed set is not reported once the name is used up.
    if (s == name.size()) {
        return false;
    }
    char c = name[s];
    if (pattern[p] == '[') {
        // Steps past "[" and checks the length before looking for "^". For the pattern "[" alone p
        // is now the size, the loop below does not run and the error follows.
        bool inverted = ++p < pattern.size() && pattern[p] == '^';
        p += inverted ? 1 : 0;
        bool found = false;
        // A "]" right after the opening closes the set at once. The loop runs to the bracket even
        // after a hit, because a missing one is an error whether or not the character was found.
        for (; p < pattern.size() && pattern[p] != ']'; p++) {
            // A range needs a character after the dash that is still inside the pattern; otherwise
            // the dash stands for itself. Adding 2 leaves p on the range's end, and the loop's own
            // step moves past it.
            if (p + 2 < pattern.size() && pattern[p + 1] == '-') {
                found = found || (pattern[p] <= c && c <= pattern[p + 2]);
                p += 2;
            } else {
                found = found || c == pattern[p];
            }
        }
        if (p == pattern.size()) {
            error("matchFilenamePattern: missing ]");
        }
        // Equal flags mean no match: not found in a plain set, or found in an inverted one.
        // Otherwise p is on "]" and the last line continues behind it.
        if (found == inverted) {
            return false;
        }
    } else if (pattern[p] != '?' && pattern[p] != c) {
        return false;
    }
    return matchesByDefinition(name, s + 1, pattern, p + 1);
}

// Turns the result into text, so that an error becomes a third outcome that can be compared like
// the other two.
std::string outcome(const std::function<bool()>& match) {
    try {
        return match() ? "match" : "no match";
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
}

// Every text over the alphabet up to the given length.
std::vector<std::string> allTexts(const std::string& alphabet, size_t maxLength) {
    // The list grows while the loop walks it: each text is extended by every character, and
    // shorter texts come first, so the first one of full length ends the loop. "ab-" up to length
    // 3 gives 1 + 3 + 9 + 27 = 40 texts. The alphabet must not be empty unless maxLength is 0,
    // since the index would then run past the list.
    std::vector<std::string> texts = {""};
    for (size_t i = 0; texts[i].size() < maxLength; i++) {
        for (char ch : alphabet) {
            texts.push_back(texts[i] + ch);
        }
    }
    return texts;
}

} // namespace

// Every short pattern over the pattern characters against every short name: the same matches and
// the same errors as the definition.
TEST(FilelibPaths, MatchFilenamePatternAsDefined) {
    // 40 names meet 1 + 8 + 64 + 512 + 4096 = 4681 patterns, about 187,000 pairs. The assertion
    // stops at the first difference and shows the pair.
    std::vector<std::string> names = allTexts("ab-", 3);
    for (const std::string& pattern : allTexts("ab*?[]^-", 4)) {
        for (const std::string& name : names) {
            ASSERT_EQ(outcome([&] { return matchFilenamePattern(name, pattern); }),
                      outcome([&] { return matchesByDefinition(name, 0, pattern, 0); }))
                << '"' << name << "\" vs \"" << pattern << '"';
        }
    }
}

// Sizes at which the backtracking search took seconds or overflowed the stack.
TEST(FilelibPaths, MatchFilenamePatternLongInputs) {
    // Without a "b" at the end there are about 172 million ways to place the pattern's four "a"
    // among 255, and a search that tries them one by one would go through them all before it
    // fails.
    std::string name(255, 'a');
    EXPECT_FALSE(matchFilenamePattern(name, "*a*a*a*a*b"));
    EXPECT_TRUE(matchFilenamePattern(name + "b", "*a*a*a*a*b"));
    std::string stars(200000, '*');
    EXPECT_TRUE(matchFilenamePattern(name, stars));
    EXPECT_FALSE(matchFilenamePattern(name, stars + "b"));
    EXPECT_TRUE(matchFilenamePattern(name, stars + "a" + stars));
    // The stars can match nothing, so the set is reached with characters left, and its missing
    // bracket must be reported even behind so many stars.
    EXPECT_EQ(messageOf([&] { matchFilenamePattern(name, stars + "[a"); }),
              "matchFilenamePattern: missing ]");
}

class FilelibEnvironment : public TestFolder {};

TEST_F(FilelibEnvironment, ExpandPathname) {
    // "~" is expanded at the start of a path only, and backslashes become slashes.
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
    // The home folder of a named user comes from the password database, so the expected path is
    // looked up there too instead of being assumed.
    passwd* rootEntry = getpwnam("root");
    ASSERT_NE(rootEntry, nullptr);
    EXPECT_EQ(expandPathname("~root/x"), std::string(rootEntry->pw_dir) + "/x");
    EXPECT_EQ(messageOf([] { expandPathname("~no-such-user-tolvane/x"); }),
              "expandPathname: No such user");
}

TEST_F(FilelibEnvironment, ExpandPathnameWithoutHomeUsesPasswordDatabase) {
    // With HOME gone, "~" must fall back to the password entry of the user running the test.
    unsetenv("HOME");
    passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(expandPathname("~/f"), std::string(entry->pw_dir) + "/f");
}

TEST_F(FilelibEnvironment, TempDirectoryTakesTheFirstVariableSet) {
    // This needs an environment in which none of the four variables is set. They are then set from
    // the weakest to the strongest, so each new one must win over those before it: TMPDIR, then
    // TMP, TEMP and TEMPDIR.
    EXPECT_EQ(getTempDirectory(), "/tmp");
    setenv("TEMPDIR", "/from-tempdir", 1);
    EXPECT_EQ(getTempDirectory(), "/from-tempdir");
    setenv("TEMP", "/from-temp", 1);
    EXPECT_EQ(getTempDirectory(), "/from-temp");
    setenv("TMP", "/from-tmp", 1);
    EXPECT_EQ(getTempDirectory(), "/from-tmp");
    // A variable that is set but empty still counts as set and hides the ones after it.
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(getTempDirectory(), "");
}
