// Moving a collection hands its elements over without a copy, counts as a change where the
// collection counts assignments, and leaves the source empty, with its iterators stopped.
#include "collections/deque.h"
#include "collections/grid.h"
#include "collections/map.h"
#include "collections/queue.h"
#include "collections/set.h"
#include "collections/vector.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// An element that counts the copies made of it; moving it is free.
struct Counted {
    // Shared by all Counted objects, so a test must set it to zero after its preparations and just
    // before the part it measures.
    static inline int copies = 0;

    Counted() = default;
    // Left implicit so that plain numbers can fill the collections, as in v = {1, 2, 3}.
    Counted(int number) : value(number) {}
    Counted(const Counted& other) : value(other.value) { copies++; }
    // noexcept matters: standard containers such as std::vector copy elements when they grow if a
    // move might throw, and those copies would be counted.
    Counted(Counted&& other) noexcept = default;

    Counted& operator=(const Counted& other) {
        value = other.value;
        copies++;
        return *this;
    }

    Counted& operator=(Counted&& other) noexcept = default;

    bool operator<(const Counted& other) const { return value < other.value; }

    int value = 0;
};

template <typename Collection>
int countIterated(const Collection& collection) {
    int count = 0;
    for (const auto& element : collection) {
        (void)element;
        count++;
    }
    return count;
}

// Gives the two queue types one name for removing the front element, which the counting overload
// below relies on.
template <typename T>
void dropFront(Queue<T>& queue) {
    queue.dequeue();
}

template <typename T>
void dropFront(Deque<T>& deque) {
    deque.dequeueFront();
}

// Queues have no iterators: they are counted by emptying them.
template <template <typename> class Queueish, typename T>
auto countIterated(Queueish<T>& queue) -> decltype(dropFront(queue), int()) {
    // The return type mentions dropFront, so this overload drops out for types without one, such
    // as Vector, and the for-each version is used. Counting here consumes the queue, so a second
    // count would give 0.
    int count = 0;
    for (; !queue.isEmpty(); dropFront(queue)) {
        count++;
    }
    return count;
}

// Moves a filled collection by construction, then by assignment over a filled one, and
// counts the copies the two moves made.
template <typename Collection>
void expectMovesCopyNothing(const std::function<void(Collection&)>& fill, int size) {
    Collection source;
    fill(source);
    Collection target;
    // The target gets elements of its own, so that the move assignment has old content to replace.
    fill(target);
    // Filling may copy, for instance out of an initializer list, so the counter restarts only now.
    Counted::copies = 0;
    Collection moved(std::move(source));
    target = std::move(moved);
    EXPECT_EQ(Counted::copies, 0);
    // Reading the moved-from collections is deliberate: being empty afterwards is part of what
    // they promise.
    EXPECT_EQ(countIterated(source), 0);
    EXPECT_EQ(countIterated(moved), 0);
    EXPECT_EQ(countIterated(target), size);
}

// The source's iterators stop at their next step, and so do the target's after an assignment.
template <typename Collection>
void expectMoveCounts(Collection filled) {
    // Working on copies keeps filled intact for the size comparison at the end.
    Collection source = filled;
    auto sourceStep = source.begin();
    Collection built(std::move(source));
    // An iterator of the source does not follow the elements to their new owner. It reports a
    // modification of the source.
    EXPECT_EQ(messageOf([&] { ++sourceStep; }), MODIFIED);

    Collection target = filled;
    // This iterator belongs to the target's old content, which the assignment replaces.
    auto targetStep = target.begin();
    target = std::move(built);
    EXPECT_EQ(messageOf([&] { ++targetStep; }), MODIFIED);
    EXPECT_EQ(countIterated(target), countIterated(filled));
}

} // namespace

TEST(CollectionMoves, MovingACollectionCopiesNoElement) {
    expectMovesCopyNothing<Vector<Counted>>([](Vector<Counted>& v) { v = {1, 2, 3}; }, 3);
    expectMovesCopyNothing<Grid<Counted>>([](Grid<Counted>& g) { g.resize(2, 3); }, 6);
    expectMovesCopyNothing<Map<int, Counted>>(
        [](Map<int, Counted>& m) {
            m = {{1, 1}, {2, 2}};
        },
        2);
    expectMovesCopyNothing<Set<Counted>>([](Set<Counted>& s) { s.add(1), s.add(2); }, 2);
    expectMovesCopyNothing<Deque<Counted>>(
        [](Deque<Counted>& d) { d.enqueueBack(1), d.enqueueBack(2); }, 2);
    expectMovesCopyNothing<Queue<Counted>>(
        [](Queue<Counted>& q) { q.enqueue(1), q.enqueue(2), q.enqueue(3); }, 3);
}

TEST(CollectionMoves, MovesCountAsChangesOfBothSides) {
    expectMoveCounts(Vector<int>{1, 2, 3});
    expectMoveCounts(Grid<int>(2, 2));
    expectMoveCounts(Map<int, int>{{1, 1}, {2, 2}});
    Set<int> set;
    set.add(1);
    expectMoveCounts(set);
}

TEST(CollectionMoves, MoveConstructionKeepsTheSourcesCount) {
    Vector<int> source{1, 2};
    source.add(3);
    // Read before the move, because the move itself counts as a change of the source and its count
    // would no longer be the one handed over.
    const int count = source.begin().version();
    Vector<int> built(std::move(source));
    EXPECT_EQ(built.begin().version(), count);
}

TEST(CollectionMoves, MovedFromCollectionsAreEmptyAndUsable) {
    Grid<int> grid(2, 3);
    Grid<int> taken(std::move(grid));
    // The dimensions must go to zero together with the cells, or later bounds checks would accept
    // indexes that have no cell behind them.
    EXPECT_EQ(grid.numRows(), 0);
    EXPECT_EQ(grid.numCols(), 0);
    EXPECT_EQ(taken.numRows(), 2);
    EXPECT_EQ(taken.numCols(), 3);
    grid.resize(1, 1);
    grid[0][0] = 7;
    EXPECT_EQ(grid[0][0], 7);

    Vector<int> vector{1, 2};
    Vector<int> vectorTaken;
    vectorTaken = std::move(vector);
    vector.add(3);
    // Only the newly added 3 is there; the two old elements stay with vectorTaken.
    EXPECT_EQ(vector.size(), 1);
    EXPECT_EQ(vectorTaken.size(), 2);
}

TEST(CollectionMoves, MovingIntoItselfKeepsTheElements) {
    Vector<int> vector{1, 2};
    // Moving through a second name makes it a real self-move without the compiler warning that
    // std::move(vector) on itself could draw. An assignment that emptied its target before taking
    // from the source would lose everything here.
    Vector<int>& sameVector = vector;
    auto step = vector.begin();
    vector = std::move(sameVector);
    EXPECT_EQ(vector.size(), 2);
    EXPECT_EQ(messageOf([&] { ++step; }), MODIFIED) << "an assignment, even from itself";

    Grid<int> grid(2, 3);
    Grid<int>& sameGrid = grid;
    grid = std::move(sameGrid);
    EXPECT_EQ(grid.numRows(), 2);
    EXPECT_EQ(countIterated(grid), 6);

    Map<int, int> map{{1, 1}};
    Map<int, int>& sameMap = map;
    map = std::move(sameMap);
    EXPECT_EQ(map.size(), 1);

    Deque<int> deque;
    deque.enqueueBack(1);
    Deque<int>& sameDeque = deque;
    deque = std::move(sameDeque);
    EXPECT_EQ(deque.peekFront(), 1);
}

TEST(CollectionMoves, QueuedValuesMoveInAndOut) {
    Queue<Counted> queue;
    Counted::copies = 0;
    // A temporary and an explicitly moved object both have to pass through enqueue and dequeue
    // without a single copy.
    queue.enqueue(Counted(1));
    Counted second(2);
    queue.enqueue(std::move(second));
    EXPECT_EQ(queue.dequeue().value, 1);
    EXPECT_EQ(queue.dequeue().value, 2);
    EXPECT_EQ(Counted::copies, 0);

    // A named object stays usable for the caller, so exactly one copy is expected.
    Counted kept(3);
    queue.enqueue(kept);
    EXPECT_EQ(Counted::copies, 1) << "an lvalue is still copied in";
}
