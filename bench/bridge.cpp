// The GUI-thread bridge beside direct calls and beside Qt's own blocking call
// in the same run. Runs under the library's own start-up: the benchmarks run
// on the student thread, and the direct baselines run their loop on the GUI
// thread itself.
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

// Sorts values on the way.
double median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
    state.counters["median_ns"] = median(nanoseconds);
    state.counters["p99_ns"] = nanoseconds[nanoseconds.size() * 99 / 100];
}

void onGuiThread(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

void BM_SyncRoundTripFromStudentThread(benchmark::State& state) {
    timeEachCall(state, [] { GThread::runOnQtGuiThread([] {}); });
}

// The bridge's round trip and Qt's blocking queued call to an object of the
// GUI thread, taken in turns so that both meet the same load. Reports each
// median in nanoseconds and the bridge's as a multiple of Qt's.
void BM_SyncRoundTripBesideQtBlockingCall(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    QObject* onGui = QCoreApplication::instance();
    std::vector<double> bridge;
    std::vector<double> qt;
    auto nanosecondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        GThread::runOnQtGuiThread([] {});
        bridge.push_back(nanosecondsSince(start));
        start = Clock::now();
        QMetaObject::invokeMethod(
            onGui, [] {}, Qt::BlockingQueuedConnection);
        qt.push_back(nanosecondsSince(start));
    }
    state.counters["median_ns"] = median(bridge);
    state.counters["qt_median_ns"] = median(qt);
    state.counters["median_vs_qt"] = median(bridge) / median(qt);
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
BENCHMARK(BM_SyncRoundTripBesideQtBlockingCall)->UseRealTime();
BENCHMARK(BM_AsyncEnqueueFromStudentThread)->UseRealTime();
BENCHMARK(BM_ListenerDispatchOnGuiThread)->UseRealTime();
BENCHMARK(BM_DirectCallOnGuiThread)->UseRealTime();
BENCHMARK(BM_BridgeCallOnGuiThread)->UseRealTime();
BENCHMARK(BM_DirectListenerCallOnGuiThread)->UseRealTime();

} // namespace
