/*
 * Covers Map and Set together, since both iterate in ascending order and follow closely related
 * rules on what counts as a modification. The tests look at lookups that must not insert, at the
 * operations that stop an iterator taken earlier, and at the messages for misused iterators. Each
 * iterator is created before the operation under test and used after it, because the change is
 * only noticed at that later use.
 */
#include "collections/map.h"
#include "collections/set.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using StringMap = Map<std::string, int>;

// Serves Map, whose iterators yield keys, and Set, whose iterators yield members. The dereference
// inside decltype is never evaluated, so an empty collection is fine, and decay strips the const
// and the reference that a vector element type cannot have.
template <typename Collection>
auto keys(const Collection& collection) {
    using Key = std::decay_t<decltype(*collection.begin())>;
    return std::vector<Key>(collection.begin(), collection.end());
}

std::vector<int> valuesOf(const Vector<int>& v) {
    return std::vector<int>(v.begin(), v.end());
}

} // namespace

TEST(Map, KeysAscendAndValuesFollowThem) {
    StringMap map;
    map.put("b", 2);
    map.put("a", 1);
    map.put("c", 3);
    map.put("B", 0);
    // Upper case sorts before lower case, as 'B' is 66 and 'a' is 97.
    EXPECT_EQ(keys(map), (std::vector<std::string>{"B", "a", "b", "c"}));
    EXPECT_EQ(valuesOf(map.values()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(map.firstKey(), "B");
    EXPECT_EQ(map.size(), 4);
}

TEST(Map, LookupsAndInsertion) {
    // In an initializer list the first value of a repeated key wins, whereas a later put replaces
    // the value.
    StringMap map{{"x", 1}, {"y", 2}, {"x", 3}};
    EXPECT_EQ(map.get("x"), 1) << "a repeated key keeps its first value";
    EXPECT_EQ(map.size(), 2);

    // get and the const [] answer an absent key with a default value and insert nothing, so the
    // size stays 2.
    EXPECT_EQ(map.get("absent"), 0);
    EXPECT_EQ(std::as_const(map)["absent"], 0);
    EXPECT_FALSE(map.containsKey("absent"));
    EXPECT_EQ(map.size(), 2);

    // The non-const [] inserts the key with 0 before the 5 is added, so merely reading through it
    // can grow the map.
    map["absent"] += 5;
    EXPECT_EQ(map.get("absent"), 5);
    EXPECT_EQ(map.size(), 3);

    map.put("x", 9);
    EXPECT_EQ(map["x"], 9);
    map.remove("x");
    map.remove("nothing");
    EXPECT_EQ(keys(map), (std::vector<std::string>{"absent", "y"}));
    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(messageOf([&] { map.firstKey(); }), "Map::firstKey: map is empty");

    int menu = 0;
    Map<std::string, int*> pointers;
    EXPECT_EQ(pointers.get("none"), nullptr);
    pointers.put("menu", &menu);
    // The map does not own what its pointers refer to. menu is a local variable, so clear must
    // drop the pointer without deleting the target.
    pointers.clear();
    EXPECT_EQ(menu, 0);
}

TEST(Map, ModificationCountRules) {
    struct Case {
        const char* name;
        std::function<void(StringMap&)> action;
        bool counted;
    };
    // put and [] count only when they add a key, but remove counts even when the key is absent.
    // Changing a copy leaves the iterators of the original valid.
    const Case cases[] = {
        {"put new key", [](StringMap& m) { m.put("c", 3); }, true},
        {"put existing key", [](StringMap& m) { m.put("a", 7); }, false},
        {"[] on new key", [](StringMap& m) { m["c"]; }, true},
        {"write through [] on existing key", [](StringMap& m) { m["a"] = 7; }, false},
        {"remove present", [](StringMap& m) { m.remove("a"); }, true},
        {"remove absent", [](StringMap& m) { m.remove("zz"); }, true},
        {"clear", [](StringMap& m) { m.clear(); }, true},
        {"assign",
         [](StringMap& m) {
             m = StringMap{{"a", 1}, {"b", 2}};
         },
         true},
        {"reads",
         [](StringMap& m) {
             m.get("zz"), std::as_const(m)["zz"], m.containsKey("a"), m.size(), m.isEmpty(),
                 m.firstKey(), m.values(), m.begin(), m.end();
         },
         false},
        {"copy",
         [](StringMap& m) {
             StringMap copy(m);
             copy.put("q", 1);
         },
         false},
    };
    for (const Case& c : cases) {
        StringMap map{{"a", 1}, {"b", 2}};
        auto it = map.begin();
        c.action(map);
        EXPECT_EQ(messageOf([&] { ++it; }), c.counted ? MODIFIED : PASSED) << c.name;
    }

    StringMap empty;
    // In an empty map this iterator is already at the end, where reading normally gives "Iterator
    // out of range." Getting MODIFIED instead shows that the count is checked before the position.
    auto it = empty.begin();
    empty.clear();
    EXPECT_EQ(messageOf([&] { *it; }), MODIFIED) << "clearing an empty map still counts";
}

TEST(Map, KeyIterationIsChecked) {
    StringMap map{{"a", 1}, {"b", 2}};
    StringMap other{{"a", 1}};
    std::vector<std::string> seen;
    EXPECT_EQ(messageOf([&] {
                  for (const std::string& key : map) {
                      seen.push_back(key);
                      // Replacing the value of an existing key is allowed during the loop. Adding
                      // "c" while at "b" is not, but it goes through, and the error comes at the
                      // next step, after both keys were seen.
                      map.put(key, 5);
                      if (key == "b") {
                          map.put("c", 3);
                      }
                  }
              }),
              MODIFIED);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(messageOf([&] { *map.end(); }), "Iterator out of range.");
    EXPECT_EQ(messageOf([&] { ++map.end(); }), "Cannot advance an iterator past end of range.");
    // Both iterators stand on a key "a", yet comparing them is an error because they belong to
    // different maps.
    EXPECT_EQ(messageOf([&] { (void)(map.begin() == other.begin()); }),
              "Cannot compare iterators from two different containers.");
    EXPECT_EQ(messageOf([&] { *StringMap::iterator(); }),
              "Cannot dereference an uninitialized iterator.");
    EXPECT_EQ(map.begin()->size(), 1u);
}

TEST(Set, MembersAscendAndCountLikeTheirMap) {
    Set<int> set;
    EXPECT_EQ(messageOf([&] { set.first(); }), "Set::first: set is empty");
    set.add(3);
    set.add(1);
    set.add(2);
    EXPECT_EQ(keys(set), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(set.first(), 1);
    EXPECT_TRUE(set.contains(2));
    set.remove(2);
    EXPECT_FALSE(set.contains(2));
    EXPECT_FALSE(set.isEmpty());

    // The set is now {1, 3} with the iterator at 1. The first step reaches 3, and the second would
    // reach the end if remove(7) had not counted as a change.
    auto it = set.begin();
    set.add(3);
    EXPECT_EQ(messageOf([&] { ++it; }), PASSED) << "adding a member already there";
    set.remove(7);
    EXPECT_EQ(messageOf([&] { ++it; }), MODIFIED) << "removing a member not there";

    Set<std::string> words;
    words.add("pear");
    Set<std::string> copy = words;
    copy.add("apple");
    EXPECT_EQ(keys(copy), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(keys(words), (std::vector<std::string>{"pear"}));
}
