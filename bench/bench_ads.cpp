// The mediator's cost per frame: one frame of a host whose only object is the mediator with its
// four adapters, online, with a rewarded video and an interstitial load outstanding on the
// audience network and Lumeo still fetching (so every frame asks both adapters to load and
// both ignore it), beside an empty host's frame. Counter `allocs/frame`: heap allocations per
// frame, counted by this program's operator new (the probe's request once a second included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/types.hpp"
#include "alloc_count.hpp"
#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/device/types.hpp"
#include "platform/net/types.hpp"
#include "platform/ui/types.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

void register_types(TypeRegistry& r) {
    register_ui_types(r);
    register_device_types(r);
    register_net_types(r);
    register_ads_types(r);
}

void frames(benchmark::State& state, test::TestWorld& w) {
    for (int i = 0; i < 120; ++i)
        w.host.frame();  // warm: the probe answered, both loads asked for
    const long long before = bench_allocations();
    long n = 0;
    for (auto _ : state) {
        w.host.frame();
        ++n;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench_allocations() - before) / static_cast<double>(n ? n : 1);
}

void BM_EmptyFrame(benchmark::State& state) {
    test::TestWorld w{register_types};
    frames(state, w);
}
BENCHMARK(BM_EmptyFrame);

void BM_MediatorFrameBothLoadsOutstanding(benchmark::State& state) {
    test::TestWorld w{register_types};
    w.host.service<AdSettings>().probe_address = "https://probe.example/";
    test::offline_net(w.host, {{"https://probe.example/", {}}});
    const Json never = {{"latency", 1e9}};
    w.host.service<AdSimRecord>().configure(AdSimConfig::parse(
        {{"FB", {{"rewardedVideo", never}, {"interstitial", never}}},
         {"Lumeo", {{"placements", {{"rewardedVideo", never}}}, {"default", never}}}}));
    w.load(R"([{"template": "templates/AdManager.json", "name": "AdManager"}])");
    frames(state, w);
    if (w.host.find_first<AdManager>()->isRewardedVideoReady()) state.SkipWithError("loaded");
}
BENCHMARK(BM_MediatorFrameBothLoadsOutstanding);

}  // namespace
}  // namespace gw
