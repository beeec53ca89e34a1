// The player camera's update against raw Bullet's sweep of the same sphere, in the same run.
//
// A scene of 3,000 static box colliders (layer 0, the camera's clip layer) scattered over
// 120 x 120 m round the player, and a wall 3 m behind the player so that the third-person cast
// meets something. One iteration is one CameraControl update:
//   FirstPerson: follow point, bob, roll and landing dip.
//   ThirdPerson: the same follow point and dip, the orbit and the line-of-sight sphere cast
//   (radius 0.3, up to the 6.5 m zoom distance).
//   SphereSweep_Raw: btCollisionWorld::convexSweepTest of a 0.3 sphere over the same 6.5 units
//   from the same pivot in the same direction, in a raw world of the same 3,000 boxes.
// Counter `allocs/update`: heap allocations per iteration, counted by this program's operator
// new (0 means nothing allocates per frame).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "alloc_count.hpp"
#include "camera/camera_control.hpp"
#include "camera/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/device/input_state.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

constexpr int kColliders = 3000;
constexpr float kSphere = 0.3f;
constexpr float kZoom = 6.5f;

void register_all(TypeRegistry& r) {
    register_device_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_fps_types(r);
    register_camera_types(r);
}

struct Box {
    Vec3 center, size;
};

// The wall behind the player first, then boxes away from the player's 4 m circle.
std::vector<Box> boxes() {
    std::vector<Box> out;
    out.push_back({{0, 2, -3.25f}, {20, 4, 0.5f}});
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-60.f, 60.f), size(0.5f, 3.f);
    while (out.size() < static_cast<std::size_t>(kColliders)) {
        const Vec3 c{at(rng), 0, at(rng)};
        if (c.x * c.x + c.z * c.z < 16) continue;
        const Vec3 s{size(rng), size(rng), size(rng)};
        out.push_back({{c.x, s.y / 2, c.z}, s});
    }
    return out;
}

Json scene() {
    Json objs = Json::parse(R"([
  {"name": "Player", "tag": "Player", "layer": 11, "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
     {"type": "FPSPlayer", "cameraObj": "PlayerCamera", "weaponObj": "WeaponHolder",
      "topLevel": true},
     {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "LeanPoint"},
     {"type": "Ironsights"}],
   "children": [
     {"name": "LeanPoint", "position": [0, 1.8, 0]},
     {"name": "PlayerCamera", "position": [0, 1.8, 0], "components": [
        {"type": "MouseLook", "followHead": false}, {"type": "CamAndWeapAnims"}],
      "children": [
        {"name": "Main Camera", "components": [
           {"type": "Camera"},
           {"type": "CameraControl", "playerObj": "../..", "weaponObj": "../../WeaponHolder",
            "offset": [-0.6, 1.4], "clipMask": 1}]}]},
     {"name": "WeaponHolder", "position": [0, 1.5, 0], "components": [
        {"type": "WeaponSet", "weaponOrder": ["Pistol"]}, {"type": "GunSway"}],
      "children": [
        {"name": "Pistol", "components": [{"type": "Weapon", "ammo": 20, "bulletsPerClip": 5,
           "damage": 25, "haveWeapon": true, "readyTime": 0}]}]}]}
])");
    int i = 0;
    for (const Box& b : boxes())
        objs.push_back({{"name", "Box" + std::to_string(i++)},
                        {"position", {b.center.x, b.center.y, b.center.z}},
                        {"components",
                         {{{"type", "BoxCollider"}, {"size", {b.size.x, b.size.y, b.size.z}}}}}});
    return objs;
}

struct CameraScene {
    test::TestWorld w{register_all};
    CameraControl* cc = nullptr;

    explicit CameraScene(bool third) {
        w.load(scene());
        InputState& in = w.host.service<InputState>();
        auto frame = [&] {
            in.begin_frame();
            w.host.frame();
        };
        for (int i = 0; i < 5; ++i)
            frame();
        if (third) {
            in.hold({.camera = true});
            frame();
            in.hold({.camera = false});
        }
        for (int i = 0; i < 120; ++i)
            frame();
        cc = w.host.find_path("/Player/PlayerCamera/Main Camera")->get_component<CameraControl>();
    }
};

void run_update(benchmark::State& state, bool third) {
    CameraScene s(third);
    if (s.cc->thirdPersonActive != third) state.SkipWithError("the camera is not in its view");
    const long long before = bench_allocations();
    for (auto _ : state) {
        s.cc->update();
        benchmark::DoNotOptimize(s.cc->camPos);
    }
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(bench_allocations() - before) /
                           static_cast<double>(state.iterations()));
    if (third) state.counters["distance"] = s.cc->currentDistance + s.cc->smoothedDistance;
}

void BM_CameraUpdate_FirstPerson(benchmark::State& state) {
    run_update(state, false);
}
void BM_CameraUpdate_ThirdPerson(benchmark::State& state) {
    run_update(state, true);
}

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

void BM_SphereSweep_Raw(benchmark::State& state) {
    // The pivot and direction the third-person camera casts along, taken from a settled camera.
    Vec3 from, dir;
    {
        CameraScene s(true);
        from = s.cc->targetPos2;
        dir = normalized(s.cc->direction);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const Box& b : boxes()) {
        shapes.push_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(b.center)));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    world.updateAabbs();
    btSphereShape sphere(kSphere);
    const btTransform t0(btQuaternion::getIdentity(), bt(from));
    const btTransform t1(btQuaternion::getIdentity(), bt(from + dir * kZoom));
    float hit = -1;
    const long long before = bench_allocations();
    for (auto _ : state) {
        btCollisionWorld::ClosestConvexResultCallback cb(t0.getOrigin(), t1.getOrigin());
        world.convexSweepTest(&sphere, t0, t1, cb);
        hit = cb.hasHit() ? cb.m_closestHitFraction * kZoom : -1;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(bench_allocations() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["hit"] = hit;
    for (auto& o : objects)
        world.removeCollisionObject(o.get());
}

BENCHMARK(BM_CameraUpdate_FirstPerson);
BENCHMARK(BM_CameraUpdate_ThirdPerson);
BENCHMARK(BM_SphereSweep_Raw);

}  // namespace
}  // namespace gw
