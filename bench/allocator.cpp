// One malloc/free pair through the library's allocator layer beside the C library's own
// allocator called directly, in the same run, on the program's thread and on the GUI thread
// (whose calls can be broken off after a crash). Runs under the library's own start-up, on a
// healthy heap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>

#include "graphics/gthread.h"

#include "guibenchmain.h"

// The C library's allocator under the names it exports for allocators that replace it.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

const std::size_t BLOCK_SIZE = 64;
const int PAIRS_PER_TURN = 1000;

template <typename Allocate, typename Free>
double nanosecondsForPairs(Allocate allocate, Free release) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    for (int k = 0; k < PAIRS_PER_TURN; k++) {
        void* block = allocate(BLOCK_SIZE);
        benchmark::DoNotOptimize(block);
        release(block);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The layer's pairs and the C library's, in turns, so that both meet the same load. Reports the
// nanoseconds of a pair of each and the layer's as a multiple of the C library's.
void timePairsInTurns(benchmark::State& state) {
    double layer = 0;
    double direct = 0;
    for (auto _ : state) {
        layer += nanosecondsForPairs([](std::size_t size) { return std::malloc(size); },
                                     [](void* block) { std::free(block); });
        direct += nanosecondsForPairs(__libc_malloc, __libc_free);
    }
    double pairs = static_cast<double>(state.iterations()) * PAIRS_PER_TURN;
    state.counters["layer_ns"] = layer / pairs;
    state.counters["libc_ns"] = direct / pairs;
    state.counters["layer_vs_libc"] = layer / direct;
}

void BM_MallocFreeOnProgramThread(benchmark::State& state) {
    timePairsInTurns(state);
}

void BM_MallocFreeOnGuiThread(benchmark::State& state) {
    GThread::runOnQtGuiThread([&] { timePairsInTurns(state); });
}

BENCHMARK(BM_MallocFreeOnProgramThread)->UseRealTime();
BENCHMARK(BM_MallocFreeOnGuiThread)->UseRealTime();

} // namespace
