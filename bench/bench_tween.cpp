// 1,000 tweens running at once, one frame per iteration: our tween service inside a host frame,
// the same host frame without tweens (to subtract), and raw tweeny tweens stepped by hand over
// the same number of values, each writing its result to a scale.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "platform/host/host.hpp"
#include "platform/tween/tween_service.hpp"

namespace {

using namespace gw;

constexpr int kTweens = 1000;
constexpr double kLong = 1e6;  // seconds: nothing lands while measuring

const Easing kMix[] = {Easing::backOut, Easing::quadraticInOut, Easing::elasticOut, Easing::linear};

void report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTweens),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A host frame with 1,000 objects and no tweens: the floor under the next two.
void BM_HostFrame_NoTweens(benchmark::State& state) {
    Host h;
    for (int i = 0; i < kTweens; ++i)
        h.create_object("o");
    h.frame();
    for (auto _ : state)
        h.frame();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_HostFrame_NoTweens);

void BM_TweenService_Scale(benchmark::State& state) {
    Host h;
    auto& tweens = h.service<TweenService>();
    std::vector<Object*> objects;
    for (int i = 0; i < kTweens; ++i) {
        Object& o = h.create_object("o");
        objects.push_back(&o);
        tweens.scale(o, {2, 2, 2}, {.seconds = kLong, .easing = kMix[i % 4]});
    }
    h.frame();
    for (auto _ : state)
        h.frame();
    benchmark::DoNotOptimize(objects.back()->local_scale());
    if (tweens.count() != kTweens) state.SkipWithError("tweens ended early");
    report(state);
}
BENCHMARK(BM_TweenService_Scale);

void BM_TweenService_MoveXY(benchmark::State& state) {
    Host h;
    auto& tweens = h.service<TweenService>();
    std::vector<ScreenRect*> rects;
    for (int i = 0; i < kTweens; ++i) {
        auto& r = h.create_object("o").add_component<ScreenRect>();
        rects.push_back(&r);
        tweens.move(r, {2500, 60}, {.seconds = kLong, .easing = kMix[i % 4]});
    }
    h.frame();
    for (auto _ : state)
        h.frame();
    benchmark::DoNotOptimize(rects.back()->anchored_position());
    report(state);
}
BENCHMARK(BM_TweenService_MoveXY);

// The raw library: three-value tweens, stepped 16 ms a frame, results copied into scales.
void BM_RawTweeny_Scale(benchmark::State& state) {
    using T = tweeny::tween<float, float, float>;
    std::vector<T> ts;
    std::vector<Vec3> scales(kTweens, Vec3::one());
    const unsigned ms = 4'000'000'000u;  // about 46 days: nothing lands while measuring
    for (int i = 0; i < kTweens; ++i) {
        T t = tweeny::from(1.f, 1.f, 1.f).to(2.f, 2.f, 2.f).during(ms);
        switch (i % 4) {
            case 0:
                t.via(tweeny::easing::backOut);
                break;
            case 1:
                t.via(tweeny::easing::quadraticInOut);
                break;
            case 2:
                t.via(tweeny::easing::elasticOut);
                break;
            default:
                t.via(tweeny::easing::linear);
                break;
        }
        ts.push_back(std::move(t));
    }
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            const auto& v = ts[i].step(16);
            scales[i] = {std::get<0>(v), std::get<1>(v), std::get<2>(v)};
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(scales.back());
    report(state);
}
BENCHMARK(BM_RawTweeny_Scale);

}  // namespace
