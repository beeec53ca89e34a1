// NPC brains at scale: N faction-2 NPCs patrolling a walled arena, half of them within attack
// range of a player who stands behind cover (so each of their sensing passes casts a sight ray
// that the cover blocks), half out of range. One iteration is one frame of the whole game host.
// Counters: the median and 95th-percentile frame, and heap allocations per NPC per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_count.hpp"
#include "camera/types.hpp"
#include "npc/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/audio/types.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

void register_types(TypeRegistry& r) {
    register_fps_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_audio_types(r);
    register_device_types(r);
    register_camera_types(r);
    register_npc_types(r);
}

Json arena(int n) {
    Json objs = Json::parse(R"([
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8}]},
      {"name": "Floor", "position": [0, -0.05, 0],
       "components": [{"type": "NavMeshGeometry", "size": [160, 0.1, 160]}]},
      {"name": "Cover", "position": [0, 0, -2], "components": [
        {"type": "BoxCollider", "size": [6, 3, 0.5], "center": [0, 1.5, 0]},
        {"type": "NavMeshGeometry", "size": [6, 3, 0.5], "center": [0, 1.5, 0], "walkable": false}]},
      {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
      {"name": "Player", "tag": "Player", "layer": 11, "position": [0, 0, -4], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
        {"type": "FPSPlayer", "cameraObj": "View", "weaponObj": "Guns"},
        {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "Lean"}],
       "children": [{"name": "Lean", "position": [0, 1.8, 0]},
         {"name": "View", "position": [0, 1.8, 0], "components": [{"type": "Camera"},
           {"type": "CameraControl", "playerObj": "..", "weaponObj": "../Guns"}]},
         {"name": "Guns", "components": [{"type": "WeaponSet", "weaponOrder": ["G"]}],
          "children": [{"name": "G", "components": [{"type": "Weapon", "haveWeapon": true}]}]}]}
    ])");
    for (int i = 0; i < n; ++i) {
        // Half in a ring 8-20 m in front of the cover (in range, blocked), half 45-70 m away.
        const bool near = i % 2 == 0;
        const float a = static_cast<float>(i) * 2.399963f;
        const float r = near ? 8.f + static_cast<float>(i % 13) : 45.f + static_cast<float>(i % 25);
        const float x = std::sin(a) * r, z = std::abs(std::cos(a)) * r + 1.f;
        const std::string name = std::string("N").append(std::to_string(i));
        Json route = {{"name", name + "Route"},
                      {"components", {{{"type", "WaypointGroup"}, {"wayPoints", {"A", "B"}}}}},
                      {"children",
                       {{{"name", "A"}, {"position", {x, 0, z}}},
                        {{"name", "B"}, {"position", {x + 5, 0, z}}}}}};
        objs.push_back(route);
        Json npc = Json::parse(R"({"layer": 13, "components": [
            {"type": "AI", "objectWithAnims": "Model", "eyeHeight": 1.5, "factionNum": 2,
             "walkSpeed": 1.2, "attackRange": 30, "footSteps": ["s1", "s2"]},
            {"type": "NavMeshAgent", "speed": 2, "radius": 0.4, "height": 1.8},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "NPCAttack"}, {"type": "CharacterDamage"}],
          "children": [{"name": "Model", "layer": 13, "components": [
            {"type": "Animator", "controller": {"include": "data/npc_animator.json"}}]}]})");
        npc["name"] = name;
        npc["position"] = {x, 0, z};
        npc["components"][0]["waypointGroup"] = "/" + name + "Route#WaypointGroup";
        objs.push_back(npc);
    }
    expand_includes(objs, GW_ASSETS_DIR, "bench");
    return objs;
}

void BM_NpcFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    test::TestWorld w(register_types);
    w.load(arena(n));
    w.host.run_frames(180);  // spawned, patrolling, sensing
    std::vector<double> ms;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench_allocations();
        const auto t0 = std::chrono::steady_clock::now();
        w.host.frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        allocs += bench_allocations() - before;
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
    state.counters["allocs_per_npc_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<std::size_t>(ms.size(), 1)) / n;
}
BENCHMARK(BM_NpcFrame)
    ->Arg(30)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
}  // namespace gw
