// 3,000 zombie bodies animating: each frame the game sets their walking / attack bools (as the
// zombie's after-frame step does) and the animation service steps every controller, firing the
// attack event at half time of the attack state. Against it, the same state machine written by
// hand over plain arrays: what the work costs without our layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/anim/animation_service.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/types.hpp"
#include "platform/data/refs.hpp"
#include "platform/data/scene_loader.hpp"

namespace gw {
namespace {

struct Relay : Component {
    long blows = 0;
    void Attack() { ++blows; }
    static void reflect(TypeBuilder<Relay>& t) { t.op("Attack", &Relay::Attack); }
};

const char* kBody = R"([{"name": "Body", "components": [{"type": "Relay"}, {"type": "Animator",
  "controller": {
    "defaultState": "Idle",
    "parameters": [{"name": "walking"}, {"name": "Attack_0"}, {"name": "Attack_1"},
                   {"name": "Attack_2"}, {"name": "Die", "type": "Trigger"}],
    "states": [{"name": "Idle", "length": 1, "loop": true},
               {"name": "walking", "length": 0.5, "loop": true},
               {"name": "Attack_0", "length": 1, "events": [{"time": 0.5, "function": "Attack"}]},
               {"name": "Die", "length": 2}],
    "transitions": [
      {"from": "*", "to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}]},
      {"from": "*", "to": "Attack_0", "conditions": [{"parameter": "Attack_0", "mode": "If"}]},
      {"from": "Idle", "to": "walking", "conditions": [{"parameter": "walking", "mode": "If"}]},
      {"from": "walking", "to": "Idle", "conditions": [{"parameter": "walking", "mode": "IfNot"}]},
      {"from": "Attack_0", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}}]}])";

// What the game asks of zombie i on frame f: walk for two seconds, stand, attack for half a second.
bool walking(long f, int i) {
    return (f + i * 37) % 240 < 120;
}
bool attacking(long f, int i) {
    return (f + i * 37) % 240 >= 200 && (f + i * 37) % 240 < 230;
}

struct Herd {
    TypeRegistry registry;
    Host host;
    TemplateCache templates{host, registry, "."};
    std::vector<Animator*> animators;
    long frame = 0;

    explicit Herd(int n) {
        register_anim_types(registry);
        registry.reflect_component<Relay>("Relay");
        host.set_cloner(&registry);
        host.context<RegistryContext>().registry = &registry;
        auto made = build_objects(host, registry, templates, Json::parse(kBody), "bench",
                                  "/objects", nullptr, false);
        host.awaken_trees(made);
        for (int i = 0; i < n; ++i) {
            Object& o = i == 0 ? *made[0] : host.instantiate(*made[0]);
            animators.push_back(o.get_component<Animator>());
        }
        host.frame();  // sets the frame's delta
    }
    void set_parameters() {
        for (int i = 0; i < static_cast<int>(animators.size()); ++i) {
            Animator& a = *animators[static_cast<std::size_t>(i)];
            bool attack = attacking(frame, i);
            a.set_bool("Attack_0", attack);
            a.set_bool("Attack_1", false);
            a.set_bool("Attack_2", false);
            a.set_bool("walking", !attack && walking(frame, i));
        }
    }
    void step() {
        set_parameters();
        host.service<AnimationService>().step(FramePhase::Animation);
        ++frame;
    }
};

void BM_AnimatorsStep(benchmark::State& state) {
    Herd herd(static_cast<int>(state.range(0)));
    for (auto _ : state)
        herd.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsStep)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The part of it that is the game's four set_bool calls by name per body.
void BM_AnimatorsSetParameters(benchmark::State& state) {
    Herd herd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        herd.set_parameters();
        ++herd.frame;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsSetParameters)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same machine by hand: four states, three bools, the attack's exit time and its event.
struct HandHerd {
    enum State : unsigned char { Idle, Walking, Attack };
    std::vector<unsigned char> state;
    std::vector<double> time;
    std::vector<unsigned char> walk, attack, attack1, attack2;
    long frame = 0, blows = 0;
    const double dt = 1.0 / 60.0;
    static constexpr double kInvLength[] = {1.0, 2.0, 1.0};

    explicit HandHerd(int n)
        : state(n, Idle), time(n, 0), walk(n, 0), attack(n, 0), attack1(n, 0), attack2(n, 0) {}

    void step() {
        const int n = static_cast<int>(state.size());
        for (int i = 0; i < n; ++i) {
            bool a = attacking(frame, i);
            attack[i] = a;
            attack1[i] = attack2[i] = 0;
            walk[i] = !a && walking(frame, i);
        }
        for (int i = 0; i < n; ++i) {
            double lo = time[i];
            double hi = lo + dt * kInvLength[state[i]];
            time[i] = hi;
            if (state[i] == Attack && lo < 0.5 && hi >= 0.5) ++blows;
            State to = static_cast<State>(state[i]);
            if (attack[i] && state[i] != Attack)
                to = Attack;
            else if (state[i] == Idle && walk[i])
                to = Walking;
            else if (state[i] == Walking && !walk[i])
                to = Idle;
            else if (state[i] == Attack && hi >= 1)
                to = Idle;
            if (to != state[i]) {
                state[i] = to;
                time[i] = 0;
            }
        }
        ++frame;
    }
};

void BM_HandWrittenStep(benchmark::State& state) {
    HandHerd herd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        herd.step();
        benchmark::DoNotOptimize(herd.blows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandWrittenStep)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw
