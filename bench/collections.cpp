// Each collection beside the standard container doing the same work in the same run.
#include "collections/deque.h"
#include "collections/grid.h"
#include "collections/map.h"
#include "collections/queue.h"
#include "collections/set.h"
#include "collections/vector.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

// Measures the library's collections and their standard counterparts on equal workloads of 10000
// elements. Where both types share a spelling, one template is instantiated for each; otherwise
// two functions mirror each other step by step, so a change to one must be made to its twin as
// well. Inputs such as key strings are prepared before the timing loop, while most containers are
// built inside it, so their growth and destruction count. Each result is passed to DoNotOptimize,
// without which the compiler could drop the work.
constexpr int N = 10000;
// 100 by 100 gives 10000 cells, the same number of elements as N.
constexpr int ROWS = 100;
constexpr int COLS = 100;

template <typename V>
V filled() {
    // Nothing is reserved, so the repeated growth of the container is part of what vectorAdd
    // measures.
    V v;
    for (int i = 0; i < N; i++) {
        v.push_back(i);
    }
    return v;
}

// Gives Vector the standard spelling so one template measures both.
struct CheckedVector : Vector<int> {
    void push_back(int value) { add(value); }
};

std::vector<std::string> keys() {
    std::vector<std::string> result;
    for (int i = 0; i < N; i++) {
        // 7919 shares no factor with 10000, so the remainders hit each number from 0 to 9999
        // exactly once in scattered order: 0, 7919, 5838 and so on. The keys are therefore
        // distinct, and the largest product, about 79 million, fits an int.
        result.push_back("key" + std::to_string(i * 7919 % N));
    }
    return result;
}

template <typename V>
void vectorIndexing(benchmark::State& state) {
    // Const, so the read-only indexing operator is the one measured.
    const V v = filled<V>();
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < N; i++) {
            sum += v[i];
        }
        benchmark::DoNotOptimize(sum);
    }
}

template <typename V>
void vectorAdd(benchmark::State& state) {
    for (auto _ : state) {
        // Built and destroyed within the iteration, so allocation, growth and release are all in
        // the time.
        V v = filled<V>();
        benchmark::DoNotOptimize(v);
    }
}

template <typename V>
void vectorForEach(benchmark::State& state) {
    const V v = filled<V>();
    for (auto _ : state) {
        long sum = 0;
        // Goes through the container's iterators, so comparing it with vectorIndexing shows what
        // access by index costs.
        for (int value : v) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void gridCells(benchmark::State& state) {
    Grid<int> grid(ROWS, COLS);
    grid.fill(1);
    for (auto _ : state) {
        long sum = 0;
        for (int row = 0; row < ROWS; row++) {
            for (int col = 0; col < COLS; col++) {
                // Looks the row up again for each cell, as ordinary grid code does, so the cost of
                // the double indexing is included.
                sum += grid[row][col];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void gridCellsStd(benchmark::State& state) {
    const std::vector<int> cells(ROWS * COLS, 1);
    for (auto _ : state) {
        long sum = 0;
        for (int row = 0; row < ROWS; row++) {
            for (int col = 0; col < COLS; col++) {
                // The baseline is one flat block in row order: row 2, column 5 is element 2 * 100
                // + 5 = 205.
                sum += cells[static_cast<std::size_t>(row * COLS + col)];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void mapInsertLookup(benchmark::State& state) {
    const std::vector<std::string> names = keys();
    for (auto _ : state) {
        Map<std::string, int> map;
        for (int i = 0; i < N; i++) {
            // The scattered key order avoids the special case of inserting in sorted order. The
            // lookups below repeat that order and find each key.
            map.put(names[i], i);
        }
        long sum = 0;
        for (const std::string& name : names) {
            sum += map.get(name);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void mapInsertLookupStd(benchmark::State& state) {
    const std::vector<std::string> names = keys();
    for (auto _ : state) {
        std::map<std::string, int> map;
        for (int i = 0; i < N; i++) {
            // Replaces the value if the key exists, though with distinct keys each call here
            // inserts.
            map.insert_or_assign(names[i], i);
        }
        long sum = 0;
        for (const std::string& name : names) {
            // Uses find because operator[] would insert a missing key. The zero fallback is never
            // taken, since each name was inserted above.
            auto found = map.find(name);
            sum += found == map.end() ? 0 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void setInsertLookup(benchmark::State& state) {
    for (auto _ : state) {
        Set<int> set;
        for (int i = 0; i < N; i++) {
            // Inserts 0 to 9999 once each in scattered order; the lookups then run in ascending
            // order and each succeeds, so found ends at 10000.
            set.add(i * 7919 % N);
        }
        long found = 0;
        for (int i = 0; i < N; i++) {
            found += set.contains(i);
        }
        benchmark::DoNotOptimize(found);
    }
}

void setInsertLookupStd(benchmark::State& state) {
    for (auto _ : state) {
        std::set<int> set;
        for (int i = 0; i < N; i++) {
            set.insert(i * 7919 % N);
        }
        long found = 0;
        for (int i = 0; i < N; i++) {
            // A std::set holds a value at most once, so count gives 0 or 1 and adds up just as
            // contains does.
            found += set.count(i);
        }
        benchmark::DoNotOptimize(found);
    }
}

void queuePushPop(benchmark::State& state) {
    for (auto _ : state) {
        Queue<int> queue;
        // The queue grows to its full 10000 elements before the first removal, so this measures a
        // fill and a drain, not a short queue in steady use.
        for (int i = 0; i < N; i++) {
            queue.enqueue(i);
        }
        long sum = 0;
        while (!queue.isEmpty()) {
            sum += queue.dequeue();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void queuePushPopStd(benchmark::State& state) {
    for (auto _ : state) {
        std::queue<int> queue;
        for (int i = 0; i < N; i++) {
            queue.push(i);
        }
        long sum = 0;
        while (!queue.empty()) {
            // pop returns nothing in the standard queue, so the value has to be read before it is
            // removed.
            sum += queue.front();
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void dequePushPop(benchmark::State& state) {
    for (auto _ : state) {
        Deque<int> deque;
        for (int i = 0; i < N; i++) {
            // Adds at the back and removes at the front, using the deque as a queue; the opposite
            // directions are not measured.
            deque.enqueueBack(i);
        }
        long sum = 0;
        while (!deque.isEmpty()) {
            sum += deque.dequeueFront();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void dequePushPopStd(benchmark::State& state) {
    for (auto _ : state) {
        std::deque<int> deque;
        for (int i = 0; i < N; i++) {
            deque.push_back(i);
        }
        long sum = 0;
        while (!deque.empty()) {
            sum += deque.front();
            deque.pop_front();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A vector taken over from a function's result, as splitting a text into lines does.
template <typename V>
void vectorAssignResult(benchmark::State& state) {
    // Lives across iterations, so from the second one on the assignment also has to dispose of the
    // previous 10000 elements. The time covers building the result, taking it over and that
    // release.
    V v;
    for (auto _ : state) {
        v = filled<V>();
        benchmark::DoNotOptimize(v);
    }
}

// Closures with a captured text, as the GUI-thread bridge queues them.
template <typename Q>
void queueClosures(benchmark::State& state, void (*push)(Q&, std::function<void()>&&),
                   std::function<void()> (*pop)(Q&)) {
    // At 64 characters the text is too long for the in-place storage of common std::string
    // implementations, so copying it into a closure allocates memory.
    const std::string text(64, 'x');
    for (auto _ : state) {
        Q queue;
        long sum = 0;
        for (int i = 0; i < N; i++) {
            // Holds its own copy of the text but refers to sum, which is fine because the closures
            // run before sum goes out of scope. The total is 10000 * 64 = 640000.
            push(queue, [text, &sum] { sum += static_cast<long>(text.size()); });
        }
        for (int i = 0; i < N; i++) {
            // The closure comes back by value, is called once and is destroyed at the end of the
            // statement, so its release is timed too.
            pop(queue)();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void queueClosuresQueue(benchmark::State& state) {
    using Q = Queue<std::function<void()>>;
    // Q is given explicitly because it cannot be deduced from lambdas. They capture nothing, so
    // they convert to the plain function pointers expected, and both queues pay the same indirect
    // call.
    queueClosures<Q>(
        state, [](Q& queue, std::function<void()>&& f) { queue.enqueue(std::move(f)); },
        [](Q& queue) { return queue.dequeue(); });
}

void queueClosuresStd(benchmark::State& state) {
    using Q = std::queue<std::function<void()>>;
    queueClosures<Q>(
        state, [](Q& queue, std::function<void()>&& f) { queue.push(std::move(f)); },
        [](Q& queue) {
            // Moved out before pop destroys the element; a copy here would duplicate the captured
            // text and burden the baseline.
            std::function<void()> front = std::move(queue.front());
            queue.pop();
            return front;
        });
}

} // namespace

// The part before the slash is shared by both sides of a pair, so a filter on it runs them
// together.
BENCHMARK(vectorIndexing<CheckedVector>)->Name("VectorIndexing/Vector");
BENCHMARK(vectorIndexing<std::vector<int>>)->Name("VectorIndexing/std");
BENCHMARK(vectorAdd<CheckedVector>)->Name("VectorAdd/Vector");
BENCHMARK(vectorAdd<std::vector<int>>)->Name("VectorAdd/std");
BENCHMARK(vectorForEach<CheckedVector>)->Name("VectorForEach/Vector");
BENCHMARK(vectorForEach<std::vector<int>>)->Name("VectorForEach/std");
BENCHMARK(vectorAssignResult<CheckedVector>)->Name("VectorAssignResult/Vector");
BENCHMARK(vectorAssignResult<std::vector<int>>)->Name("VectorAssignResult/std");
BENCHMARK(gridCells)->Name("GridCells/Grid");
BENCHMARK(gridCellsStd)->Name("GridCells/std");
BENCHMARK(mapInsertLookup)->Name("MapInsertLookup/Map");
BENCHMARK(mapInsertLookupStd)->Name("MapInsertLookup/std");
BENCHMARK(setInsertLookup)->Name("SetInsertLookup/Set");
BENCHMARK(setInsertLookupStd)->Name("SetInsertLookup/std");
BENCHMARK(queuePushPop)->Name("QueuePushPop/Queue");
BENCHMARK(queuePushPopStd)->Name("QueuePushPop/std");
BENCHMARK(queueClosuresQueue)->Name("QueueClosures/Queue");
BENCHMARK(queueClosuresStd)->Name("QueueClosures/std");
BENCHMARK(dequePushPop)->Name("DequePushPop/Deque");
BENCHMARK(dequePushPopStd)->Name("DequePushPop/std");

// Supplies an ordinary main, since nothing here needs the GUI thread.
BENCHMARK_MAIN();
