/*
 * Exercises Vector from construction through indexing, searching and copying, with most attention
 * to its modification count. An iterator remembers the count of its vector and raises an error at
 * the next step if the count has moved on, while a write in place leaves it alone. Contents are
 * copied into a std::vector before they are compared. Errors are captured as text by messageOf, so
 * a table can list failing and passing actions side by side.
 */
#include "collections/vector.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<int> contents(const Vector<int>& v) {
    return std::vector<int>(v.begin(), v.end());
}

} // namespace

TEST(Vector, Construction) {
    EXPECT_EQ(messageOf([] { Vector<int>(-1, 0); }),
              "Cannot create a Vector with a negative number of elements.");
    EXPECT_TRUE(Vector<int>(0, 7).isEmpty());
    // Parentheses mean a count and a fill value, while braces list the elements: (3, 7) gives
    // three sevens and {4, 5} gives a 4 and a 5.
    EXPECT_EQ(contents(Vector<int>(3, 7)), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(contents(Vector<int>{4, 5}), (std::vector<int>{4, 5}));
    EXPECT_EQ((Vector<int>{4, 5}.size()), 2);
}

TEST(Vector, IndexMessages) {
    struct Case {
        std::vector<int> start;
        std::function<void(Vector<int>&)> action;
        std::string expected;
    };
    // insert accepts one index more than the other operations, as the size itself means appending:
    // with three elements it allows 0..3 where get allows 0..2. A range of one index is printed as
    // [0], and an empty vector adds a remark in place of a range.
    const Case cases[] = {
        {{1, 2, 3},
         [](Vector<int>& v) { v.get(5); },
         "Vector::get: index of 5 is outside of valid range [0..2]"},
        {{1, 2, 3},
         [](Vector<int>& v) { v.insert(4, 0); },
         "Vector::insert: index of 4 is outside of valid range [0..3]"},
        {{1},
         [](Vector<int>& v) { v.remove(-1); },
         "Vector::remove: index of -1 is outside of valid range [0]"},
        {{},
         [](Vector<int>& v) { v[0]; },
         "Vector::operator []: index of 0 is outside of valid range  (empty vector)"},
        {{},
         [](Vector<int>& v) { std::as_const(v)[0]; },
         "Vector::operator []: index of 0 is outside of valid range  (empty vector)"},
        {{1, 2},
         [](Vector<int>& v) { v[2] = 0; },
         "Vector::operator []: index of 2 is outside of valid range [0..1]"},
        {{},
         [](Vector<int>& v) { v.insert(1, 0); },
         "Vector::insert: index of 1 is outside of valid range  (empty vector)"},
        {{}, [](Vector<int>& v) { v.insert(0, 9); }, PASSED},
        {{1, 2}, [](Vector<int>& v) { v.insert(2, 9); }, PASSED},
        {{1, 2}, [](Vector<int>& v) { v.get(1); }, PASSED},
    };
    for (const Case& c : cases) {
        Vector<int> v;
        for (int value : c.start) {
            v.add(value);
        }
        Vector<int> before = v;
        EXPECT_EQ(messageOf([&] { c.action(v); }), c.expected);
        // The comparison is limited to failures because some passing actions, such as insert(2,
        // 9), do change the vector.
        if (c.expected != PASSED) {
            EXPECT_EQ(contents(v), contents(before)) << "a failed check changes nothing";
        }
    }
    Vector<int> v;
    // checkIndex goes by the limits it is given and not by the size, so index 3 within 3..3 passes
    // on an empty vector.
    v.checkIndex(3, 3, 3, "demo");
    // The add comes first because an empty vector would be reported as such. With an element
    // present, the limits 2..1 contain nothing and are printed as [].
    EXPECT_EQ(messageOf([&] { v.add(1), v.checkIndex(0, 2, 1, "demo"); }),
              "Vector::demo: index of 0 is outside of valid range []");
}

TEST(Vector, InsertRemoveAndSearch) {
    Vector<int> v{1, 2, 3};
    v.insert(0, 0);
    // After the insertion at the front there are four elements, so index 4 equals the size and
    // appends.
    v.insert(4, 4);
    v += 5;
    EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(v.remove(2), 2);
    EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(v.indexOf(4), 3);
    v.removeValue(4);
    // Removing a value that is not there is no error, unlike removing at an index out of range.
    v.removeValue(42);
    EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 3, 5}));
    v[1] = 7;
    EXPECT_EQ(v.get(1), 7);
    // v[3] refers to a slot of v itself. Its 5 has to be read before the elements shift, as slot 3
    // holds a 3 afterwards.
    v.insert(0, v[3]);
    EXPECT_EQ(contents(v), (std::vector<int>{5, 0, 7, 3, 5}));
    v.clear();
    EXPECT_TRUE(v.isEmpty());

    // Equal values at different addresses: a search that followed the pointers would find b at
    // index 0 instead of returning -1.
    int a = 1, b = 1;
    Vector<int*> pointers{&a};
    EXPECT_EQ(pointers.indexOf(&a), 0);
    EXPECT_EQ(pointers.indexOf(&b), -1) << "pointers compare by address";
}

// Which operations end an iteration in progress: a change of structure does, a write in place
// does not.
TEST(Vector, ModificationCountRules) {
    struct Case {
        const char* name;
        std::function<void(Vector<int>&)> action;
        bool counted;
    };
    // Calls that turn out to have nothing to do differ: addAll of an empty vector and removeValue
    // of an absent value do not count, but assigning a vector to itself does. In the last case the
    // inner messageOf absorbs the error, so that only the iterator is judged.
    const Case cases[] = {
        {"add", [](Vector<int>& v) { v.add(4); }, true},
        {"insert", [](Vector<int>& v) { v.insert(0, 4); }, true},
        {"operator +=", [](Vector<int>& v) { v += 4; }, true},
        {"addAll", [](Vector<int>& v) { v.addAll(Vector<int>{4}); }, true},
        {"addAll of nothing", [](Vector<int>& v) { v.addAll(Vector<int>()); }, false},
        {"remove", [](Vector<int>& v) { v.remove(0); }, true},
        {"removeValue found", [](Vector<int>& v) { v.removeValue(2); }, true},
        {"removeValue absent", [](Vector<int>& v) { v.removeValue(9); }, false},
        {"clear", [](Vector<int>& v) { v.clear(); }, true},
        {"assign other",
         [](Vector<int>& v) {
             v = Vector<int>{1, 2, 3};
         },
         true},
        {"assign itself", [](Vector<int>& v) { v = v; }, true},
        {"updateVersion", [](Vector<int>& v) { v.updateVersion(); }, true},
        {"assign to another",
         [](Vector<int>& v) {
             Vector<int> w;
             w = v;
         },
         false},
        {"copy",
         [](Vector<int>& v) {
             Vector<int> w(v);
             w.add(1);
         },
         false},
        {"write through []", [](Vector<int>& v) { v[0] = 9; }, false},
        {"write through iterator", [](Vector<int>& v) { *v.begin() = 9; }, false},
        {"reads", [](Vector<int>& v) { v.get(0), v.indexOf(2), v.size(), v.isEmpty(); }, false},
        {"failed insert", [](Vector<int>& v) { messageOf([&] { v.insert(9, 0); }); }, false},
    };
    for (const Case& c : cases) {
        Vector<int> v{1, 2, 3};
        // Must come before the action, since a later iterator would start with the updated count
        // and never object.
        auto it = v.begin();
        c.action(v);
        EXPECT_EQ(messageOf([&] { ++it; }), c.counted ? MODIFIED : PASSED) << c.name;
    }

    Vector<int> empty;
    // There is no element to step over here, yet the expected error names the modification and not
    // the end of the range.
    auto it = empty.begin();
    empty.clear();
    EXPECT_EQ(messageOf([&] { ++it; }), MODIFIED) << "clearing an empty vector still counts";
}

TEST(Vector, ForEachStopsAtTheStepAfterAnAdd) {
    Vector<int> v{1, 2, 3};
    int visited = 0;
    EXPECT_EQ(messageOf([&] {
                  for (int value : v) {
                      visited++;
                      v[0] = value;
                      // The writes to v[0] are harmless, and the add at the second element is
                      // noticed only when the loop tries to go on. That is why two elements are
                      // visited and the third is not.
                      if (value == 2) {
                          v.add(4);
                      }
                  }
              }),
              MODIFIED);
    EXPECT_EQ(visited, 2);
}

TEST(Vector, CopyKeepsCountAndIsIndependent) {
    Vector<int> source{1, 2};
    source.add(3);
    Vector<int> copy(source);
    // The copy starts with the same count, but the two counts move separately from then on. Adding
    // to source inside the loop therefore does not stop the iteration over copy.
    EXPECT_EQ(copy.begin().version(), source.begin().version());
    EXPECT_EQ(messageOf([&] {
                  for (int value : copy) {
                      source.add(value);
                  }
              }),
              PASSED);
    EXPECT_EQ(contents(source), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(contents(copy), (std::vector<int>{1, 2, 3}));
}

TEST(Vector, AddAllToItselfAppendsOneElementThenStops) {
    Vector<int> v{1, 2, 3};
    // addAll walks its argument while it appends. Here that is the same vector, so the first
    // append, a copy of the 1, makes the next step fail, and the element already added stays.
    EXPECT_EQ(messageOf([&] { v.addAll(v); }), MODIFIED);
    EXPECT_EQ(contents(v), (std::vector<int>{1, 2, 3, 1}));
    Vector<int> w{4, 5};
    // addAll returns the vector it was called on, so both calls append to v.
    v.addAll(w).addAll(w);
    EXPECT_EQ(contents(v), (std::vector<int>{1, 2, 3, 1, 4, 5, 4, 5}));
}

TEST(Vector, SelfAssignmentKeepsElements) {
    Vector<std::string> v{"a", "b"};
    // The elements must survive even though source and target share the same storage.
    v = v;
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v[1], "b");
}
