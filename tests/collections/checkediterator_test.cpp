/*
 * Checks the iterators of Vector and the change counter they rely on. The first tests fix how the
 * count moves on updates, copies and assignments and how an iterator's count is compared with it.
 * A table then pairs each misuse with the exact message it must produce, including which check
 * wins when two apply. The last tests run valid arithmetic and standard algorithms, which must
 * work without making iterators stale.
 */
#include "collections/vector.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using tolvanelib::collections::CheckedIterator;
using tolvanelib::collections::VersionTracker;

TEST(VersionTracker, CopyKeepsCountAssignmentCountsAsChange) {
    VersionTracker source;
    source.update();
    source.update();
    // A copy starts with the count of its source, here 2.
    VersionTracker copy(source);
    EXPECT_EQ(copy.version(), 2);

    VersionTracker target;
    target.update();
    target = source;
    EXPECT_EQ(target.version(), 2) << "one for its own change, one for the assignment";
    // Assigning to itself counts too and moves 2 to 3; taking over the source's count would have
    // left it at 2.
    target = target;
    EXPECT_EQ(target.version(), 3);
}

TEST(CheckVersion, ComparesCountsAndPrefixesOnlyWhenGiven) {
    const Vector<int> v{1};
    const auto it = v.begin();
    // This tracker has no tie to v. The first check passes because both counts are still at their
    // start, which shows that only the counts are compared.
    VersionTracker owner;
    EXPECT_EQ(messageOf([&] { checkVersion(owner, it); }), PASSED);
    owner.update();
    EXPECT_EQ(messageOf([&] { checkVersion(owner, it); }), MODIFIED);
    EXPECT_EQ(messageOf([&] { checkVersion(owner, it, "Demo::op"); }), "Demo::op: " + MODIFIED);
}

TEST(CheckedIterator, MisuseMessagesInCheckOrder) {
    using It = Vector<std::string>::iterator;
    Vector<std::string> v{"a", "b"};
    Vector<std::string> other{"c"};
    Vector<std::string> stale{"d"};
    // Taken before the add below, so its count is behind that of stale from then on.
    const It staleBegin = stale.begin();
    stale.add("e");
    // Default-constructed and therefore bound to no container; the "unbound" rows use it.
    const It none;

    struct Case {
        const char* name;
        std::function<void()> action;
        std::string expected;
    };
    // Messages are compared letter for letter, so an expected text has to match the library's
    // wording exactly. The actions capture by reference and run only in the loop below, not while
    // the table is built.
    const Case cases[] = {
        {"version of unbound", [&] { none.version(); },
         "Cannot get version from an uninitialized iterator."},
        {"dereference unbound", [&] { *none; }, "Cannot dereference an uninitialized iterator."},
        {"advance unbound",
         [&] {
             // none is const, so the operators that change an iterator need a copy.
             It i = none;
             ++i;
         },
         "Cannot advance an uninitialized iterator."},
        {"back up unbound",
         [&] {
             It i = none;
             --i;
         },
         "Cannot back up an uninitialized iterator."},
        {"move unbound",
         [&] {
             It i = none;
             i += 1;
         },
         "Cannot advance uninitialized iterators."},
        {"plus unbound", [&] { none + 1; }, "Cannot advance uninitialized iterators."},
        {"subtract unbound", [&] { v.begin() - none; }, "Cannot subtract uninitialized iterators."},
        {"equal unbound", [&] { (void)(none == v.begin()); },
         "Cannot compare an uninitialized iterator."},
        {"less unbound", [&] { (void)(v.begin() < none); },
         "Cannot compare an uninitialized iterator."},
        {"dereference end", [&] { *v.end(); }, "Iterator out of range."},
        {"arrow at end", [&] { v.end()->size(); }, "Iterator out of range."},
        {"advance end", [&] { ++v.end(); }, "Cannot advance an iterator past end of range."},
        {"back up begin", [&] { --v.begin(); },
         "Cannot back up an iteartor before start of range."},
        {"equal across", [&] { (void)(v.begin() == other.begin()); },
         "Cannot compare iterators from two different containers."},
        {"unequal across", [&] { (void)(v.begin() != other.begin()); },
         "Cannot compare iterators from two different containers."},
        {"less across", [&] { (void)(v.begin() < other.begin()); },
         "Cannot compare iterators from different containers."},
        {"greater across", [&] { (void)(v.begin() > other.begin()); },
         "Cannot compare iterators from different containers."},
        {"at least across", [&] { (void)(v.begin() >= other.begin()); },
         "Cannot compare iterators from different containers."},
        {"subtract across", [&] { v.begin() - other.begin(); },
         "Cannot subtract iterators from two different containers."},
        {"subtract across, this stale", [&] { staleBegin - other.begin(); }, MODIFIED},
        {"subtract across, other stale", [&] { other.begin() - staleBegin; },
         "Cannot subtract iterators from two different containers."},
        {"stale end: count before range",
         [&] {
             // After the add this iterator is stale and was also taken at the end, so two checks
             // could fire; the expected message shows that the count is examined before the range.
             It i = stale.end();
             stale.add("f");
             *i;
         },
         MODIFIED},
        {"stale compare passes", [&] { (void)(staleBegin == stale.end()); }, PASSED},
        {"stale version passes", [&] { staleBegin.version(); }, PASSED},
        {"move stale", [&] { staleBegin + 1; }, MODIFIED},
        {"back up stale",
         [&] {
             // This one is stale and also at the first element. The stale message must win over
             // the one about the start of the range.
             It i = staleBegin;
             --i;
         },
         MODIFIED},
    };
    for (const Case& c : cases) {
        // The row's name is added to a failure, since all rows share this one line.
        EXPECT_EQ(messageOf(c.action), c.expected) << c.name;
    }
}

TEST(CheckedIterator, RandomAccessArithmetic) {
    Vector<std::string> v{"a", "b", "c", "d"};
    auto first = v.begin();
    auto last = v.end();
    EXPECT_EQ(last - first, 4);
    EXPECT_EQ(first - last, -4);
    EXPECT_EQ(*(first + 2), "c");
    // With the number on the left, a member operator of the iterator cannot serve, so this covers
    // the separate form.
    EXPECT_EQ(*(2 + first), "c");
    EXPECT_EQ(*(last - 1), "d");
    EXPECT_EQ(first[1], "b");
    auto it = first;
    // Moves to index 3, and the decrement below goes back to 2, so the comparisons that follow set
    // index 0 against index 2.
    it += 3;
    EXPECT_EQ(*it, "d");
    --it;
    EXPECT_EQ(*it, "c");
    EXPECT_TRUE(first < it);
    EXPECT_TRUE(it > first);
    EXPECT_TRUE(it >= it);
    EXPECT_FALSE(first >= it);
    EXPECT_TRUE(first <= it);
    EXPECT_EQ(std::distance(first, last), 4);
}

TEST(CheckedIterator, StandardSortOrdersStringsWithoutCountingTheWrites) {
    Vector<std::string> v;
    std::vector<std::string> expected;
    unsigned state = 12345;
    for (int i = 0; i < 200; i++) {
        // The fixed start value gives the same words on every run, and unsigned arithmetic wraps
        // around by definition.
        state = state * 1103515245u + 12345u;
        // The numbers are sorted as text, so "10" comes before "9".
        std::string word = std::to_string(state % 1000);
        v.add(word);
        expected.push_back(word);
    }
    std::sort(expected.begin(), expected.end());
    // Taken before the sort and dereferenced after it: that passes only if moving elements through
    // iterators leaves the vector's count alone.
    const auto before = v.begin();
    std::sort(v.begin(), v.end());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), v.begin()));
    EXPECT_EQ(messageOf([&] { *before; }), PASSED);

    std::sort(v.begin(), v.end(), std::greater<std::string>());
    // Reading the ascending list backwards gives the expected descending order; equal words cannot
    // be told apart, so duplicates do no harm.
    EXPECT_TRUE(std::equal(expected.rbegin(), expected.rend(), v.begin()));
    // Starts from descending order, so the stable sort has real work to do.
    std::stable_sort(v.begin(), v.end());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), v.begin()));
}
