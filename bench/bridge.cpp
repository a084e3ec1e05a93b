// The GUI-thread bridge beside direct calls in the same run. Runs under the
// library's own start-up: the benchmarks run on the student thread, and the
// baselines run their loop on the GUI thread itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "graphics/gobservable.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "private/init.h"

#include "guibenchmain.h"

namespace {

class Observable : public GObservable {
public:
    std::string getType() const override { return "Observable"; }
};

// Times every call and reports the median and 99th percentile in nanoseconds
// beside Google Benchmark's mean.
template <typename Call>
void timeEachCall(benchmark::State& state, Call call) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> nanoseconds;
    nanoseconds.reserve(1 << 20);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        call();
        nanoseconds.push_back(
            std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["median_ns"] = nanoseconds[nanoseconds.size() / 2];
    state.counters["p99_ns"] = nanoseconds[nanoseconds.size() * 99 / 100];
}

void onGuiThread(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

void BM_SyncRoundTripFromStudentThread(benchmark::State& state) {
    timeEachCall(state, [] { GThread::runOnQtGuiThread([] {}); });
}

void BM_AsyncEnqueueFromStudentThread(benchmark::State& state) {
    timeEachCall(state, [] { GThread::runOnQtGuiThreadAsync([] {}); });
    // Lets the GUI thread drain the queue before the next benchmark.
    GThread::runOnQtGuiThread([] {});
}

void BM_ListenerDispatchOnGuiThread(benchmark::State& state) {
    Observable observable;
    observable.setEventListener("click", [](GEvent event) { benchmark::DoNotOptimize(event); });
    GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
    onGuiThread([&] { timeEachCall(state, [&] { observable.fireEvent(click); }); });
}

// Baselines: what the same work costs when called directly on the GUI thread.
void BM_DirectCallOnGuiThread(benchmark::State& state) {
    std::function<void()> empty = [] {};
    onGuiThread([&] { timeEachCall(state, [&] { empty(); }); });
}

void BM_BridgeCallOnGuiThread(benchmark::State& state) {
    onGuiThread([&] { timeEachCall(state, [] { GThread::runOnQtGuiThread([] {}); }); });
}

void BM_DirectListenerCallOnGuiThread(benchmark::State& state) {
    std::function<void(GEvent)> listener = [](GEvent event) { benchmark::DoNotOptimize(event); };
    GEvent click(ACTION_EVENT, ACTION_PERFORMED, "click", nullptr);
    onGuiThread([&] { timeEachCall(state, [&] { listener(click); }); });
}

BENCHMARK(BM_SyncRoundTripFromStudentThread)->UseRealTime();
BENCHMARK(BM_AsyncEnqueueFromStudentThread)->UseRealTime();
BENCHMARK(BM_ListenerDispatchOnGuiThread)->UseRealTime();
BENCHMARK(BM_DirectCallOnGuiThread)->UseRealTime();
BENCHMARK(BM_BridgeCallOnGuiThread)->UseRealTime();
BENCHMARK(BM_DirectListenerCallOnGuiThread)->UseRealTime();

} // namespace
