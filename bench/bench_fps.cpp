// The first-person framework's per-frame and per-shot costs.
//
// Shot: one weapon hit test (the ray from the eye along the walk, 50 m, every non-trigger hit
// up to the first one off layer 13) plus running two registered hit checks on every layer-13
// hit, beside the raw raycast_all of the same ray with the same mask in the same run. N zombies
// (a capsule body and a head sphere on layer 13, a 10 m notice trigger on layer 14 that only the
// player's layer touches) on a 60 x 60 m
// floor among the arena's 12 boxes; 60 rays per iteration along the player's 15 m circle.
// PlayerFrame: a whole host frame with the player walking the navigation mesh from held input,
// turning with the look input and firing a bottomless pistol at 0.1 s into the same arena.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

#include "platform/device/input_state.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/types.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

constexpr float kDt = 1.f / 60.f;

void register_all(TypeRegistry& r) {
    register_physics_types(r);
    register_nav_types(r);
    register_fps_types(r);
}

Json arena(int zombies) {
    Json objs = Json::array();
    // Zombie volumes (layer 14) are touched by the player's layer alone, as in the game.
    objs.push_back(
        {{"name", "Physics"},
         {"components",
          {{{"type", "PhysicsSettings"}, {"ignoredLayerPairs", {{13, 14}, {14, 14}, {0, 14}}}}}}});
    objs.push_back({{"name", "Nav"},
                    {"components",
                     {{{"type", "NavMeshSurface"},
                       {"cellSize", 0.3},
                       {"cellHeight", 0.2},
                       {"agentRadius", 0.4},
                       {"agentHeight", 1.8}}}}});
    objs.push_back({{"name", "Floor"},
                    {"position", {0, -0.05, 0}},
                    {"components",
                     {{{"type", "NavMeshGeometry"}, {"size", {60, 0.1, 60}}},
                      {{"type", "BoxCollider"}, {"size", {60, 0.1, 60}}}}}});
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.5236f;
        objs.push_back({{"name", "Box" + std::to_string(i)},
                        {"position", {22 * std::cos(a), 1, 22 * std::sin(a)}},
                        {"components",
                         {{{"type", "NavMeshGeometry"}, {"size", {2, 2, 2}}, {"walkable", false}},
                          {{"type", "BoxCollider"}, {"size", {2, 2, 2}}}}}});
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-28.f, 28.f);
    for (int i = 0; i < zombies; ++i) {
        objs.push_back(
            {{"name", std::string("Z").append(std::to_string(i))},
             {"layer", 13},
             {"position", {d(rng), 0, d(rng)}},
             {"components",
              {
                  {{"type", "CapsuleCollider"},
                   {"radius", 0.4},
                   {"height", 1.8},
                   {"center", {0, 0.9, 0}}},
              }},
             {"children",
              {{{"name", "Head"},
                {"layer", 13},
                {"position", {0, 1.65, 0}},
                {"components", {{{"type", "SphereCollider"}, {"radius", 0.2}}}}},
               {{"name", "Notice"},
                {"layer", 14},
                {"components",
                 {{{"type", "SphereCollider"}, {"radius", 10}, {"isTrigger", true}}}}}}}});
    }
    return objs;
}

Vec3 eye_at(int frame) {
    const float a = static_cast<float>(frame) * kDt * (4.f / 15.f);
    return {15.f * std::cos(a), 1.6f, 15.f * std::sin(a)};
}
Vec3 heading(int frame) {
    const float a = static_cast<float>(frame) * kDt * (4.f / 15.f);
    return {-std::sin(a), 0, std::cos(a)};
}

void BM_Shot(benchmark::State& state) {
    test::TestWorld w(register_all);
    w.load(arena(static_cast<int>(state.range(0))));
    int hits_checked = 0;
    FpsHooks& hooks = fps_hooks(w.host);
    hooks.set_weapon_hit_check("Mutent", [&](Object&, int, Vec3) { ++hits_checked; });
    hooks.set_weapon_hit_check("Head", [&](Object&, int, Vec3) { ++hits_checked; });
    PhysicsWorld& physics = w.host.service<PhysicsWorld>();
    physics.sync_transforms();
    std::array<RaycastHit, kMaxShotHits> hits;
    int frame = 0;
    for (auto _ : state) {
        for (int r = 0; r < 60; ++r, ++frame) {
            const std::size_t n = trace_shot(physics, eye_at(frame), heading(frame), 50.f, hits);
            apply_shot_hits(w.host, std::span<const RaycastHit>(hits.data(), n), 10);
        }
    }
    benchmark::DoNotOptimize(hits_checked);
    state.counters["checks_per_ray"] =
        static_cast<double>(hits_checked) / static_cast<double>(frame) / 2;
}

void BM_RawRaycastAll(benchmark::State& state) {
    test::TestWorld w(register_all);
    w.load(arena(static_cast<int>(state.range(0))));
    PhysicsWorld& physics = w.host.service<PhysicsWorld>();
    physics.sync_transforms();
    std::array<RaycastHit, kMaxShotHits> hits;
    int frame = 0;
    std::size_t total = 0;
    for (auto _ : state) {
        for (int r = 0; r < 60; ++r, ++frame)
            total += physics.raycast_all(eye_at(frame), heading(frame), 50.f, hits, kShotMask,
                                         QueryTriggers::Ignore);
    }
    benchmark::DoNotOptimize(total);
}

constexpr const char* kPlayer = R"([
  {"name": "Player", "tag": "Player", "layer": 11, "position": [15, 0, 0], "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
     {"type": "FPSPlayer", "cameraObj": "PlayerCamera", "weaponObj": "WeaponHolder"},
     {"type": "FPSWalker", "capsule": "#CapsuleCollider"}],
   "children": [
     {"name": "PlayerCamera", "position": [0, 1.8, 0], "components": [{"type": "MouseLook"}]},
     {"name": "WeaponHolder", "components": [{"type": "WeaponSet", "weaponOrder": ["Pistol"]}],
      "children": [{"name": "Pistol", "components": [{"type": "Weapon", "bulletsLeft": 1000000,
        "bulletsPerClip": 1000000, "damage": 10, "fireRate": 0.1, "haveWeapon": true}]}]}]}
])";

void BM_PlayerFrame(benchmark::State& state) {
    test::TestWorld w(register_all);
    w.load(arena(static_cast<int>(state.range(0))));
    w.load(kPlayer);
    InputState& in = w.host.service<InputState>();
    // About the 15 m circle: forward at 4 m/s, turning 0.25 degrees a frame.
    in.hold({.move = Vec2{0, 1}, .look = Vec2{0.25f, 0}, .fire = true});
    for (int i = 0; i < 60; ++i) {
        in.begin_frame();
        w.host.frame();
    }
    for (auto _ : state) {
        in.begin_frame();
        w.host.frame();
    }
    Weapon* pistol = w.host.find_path("/Player/WeaponHolder/Pistol")->get_component<Weapon>();
    state.counters["shots_per_frame"] =
        static_cast<double>(pistol->shotsFired) / static_cast<double>(state.iterations() + 60);
}

BENCHMARK(BM_Shot)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRaycastAll)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw
