// Frame dispatch of the host: the cost of an `update` call, and of routines that wait on timers
// (they should cost nothing per frame while they wait); and of a job system fork and join.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/host/jobs.hpp"

namespace {

using namespace gw;

struct Ticker : Component {
    int* counter = nullptr;
    void update() override { ++*counter; }
};

struct Sleeper : Component {
    double wait = 1e6;
    Routine sleep() { co_await seconds(wait); }
    void start() override { start_routine(sleep()); }
};

// A frame of N components with an update hook; reports the cost per update call.
void BM_FrameUpdates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Host h;
    int counter = 0;
    for (int i = 0; i < n; ++i)
        h.create_object("t").add_component<Ticker>().counter = &counter;
    h.frame();
    for (auto _ : state)
        h.frame();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdates)->Arg(10000);

// An empty host frame, to subtract from the above.
void BM_EmptyFrame(benchmark::State& state) {
    Host h;
    for (auto _ : state)
        h.frame();
}
BENCHMARK(BM_EmptyFrame);

// A frame while N routines wait on far timers: should cost the same as an empty frame.
void BM_FrameWaitingRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Host h;
    for (int i = 0; i < n; ++i)
        h.create_object("s").add_component<Sleeper>();
    h.frame();
    for (auto _ : state)
        h.frame();
    state.counters["routines"] = static_cast<double>(h.scheduler().live_count());
}
BENCHMARK(BM_FrameWaitingRoutines)->Arg(10000);

// Routines that all resume every frame: the cost of one resumption.
struct Spinner : Component {
    Routine spin() {
        for (;;)
            co_await next_frame();
    }
    void start() override { start_routine(spin()); }
};
void BM_FrameResumingRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Host h;
    for (int i = 0; i < n; ++i)
        h.create_object("s").add_component<Spinner>();
    h.frame();
    for (auto _ : state)
        h.frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(10000);

}  // namespace

namespace {

struct Rare : gw::Component {};

// A lookup by type among 10,000 components of other types (the singletons do one per read).
void BM_FindFirst(benchmark::State& state) {
    gw::Host h;
    int counter = 0;
    for (int i = 0; i < 10000; ++i)
        h.create_object("t").add_component<Ticker>().counter = &counter;
    h.create_object("rare").add_component<Rare>();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.find_first<Rare>());
}
BENCHMARK(BM_FindFirst);

}  // namespace

// What one parallel_for of tiny chunks costs the main thread: back to back (the workers still
// awake) and after the main thread worked alone for a while (the workers gone idle), as between
// a frame's serial phases. {threads, microseconds of work alone before each}.
void BM_JobsForkJoin(benchmark::State& state) {
    Jobs jobs;
    jobs.set_threads(static_cast<int>(state.range(0)));
    const auto alone = std::chrono::microseconds(state.range(1));
    std::vector<int> items(64);
    for (auto _ : state) {
        const auto until = std::chrono::steady_clock::now() + alone;
        while (std::chrono::steady_clock::now() < until) {
        }
        const auto start = std::chrono::steady_clock::now();
        jobs.parallel_for(items.size(), 4, [&](std::size_t begin, std::size_t end, int worker) {
            for (std::size_t i = begin; i < end; ++i)
                items[i] += worker;
        });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(items.data());
}
BENCHMARK(BM_JobsForkJoin)
    ->Args({4, 0})
    ->Args({4, 50})
    ->Args({4, 1000})
    ->Args({8, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
