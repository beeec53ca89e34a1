// NPC brains at scale: N faction-2 NPCs patrolling a walled arena, half of them within attack
// range of a player who stands behind cover (so each of their sensing passes casts a sight ray
// that the cover blocks), half out of range. Beside it, in the same run, the raw libraries doing
// that work: a DetourCrowd of N agents on the same routes on the same mesh and, every 0.3 s per
// agent, the turn at the route's end, the sight ray (Bullet, every hit, one callback reused) for
// an agent whose target is in range, and a plain scan for the nearest hostile. One iteration is
// one frame. The NPCs spawn together, so on both sides every agent's pass falls in the same
// frame, one in 18: that frame is the 95th percentile.
// Counters: the median and 95th-percentile frame in this thread's CPU time (the game's also as a
// multiple of the raw side's at the same N, when both ran), heap allocations per NPC per frame (the
// benches' counting operator new), sight rays per frame, and how many NPCs saw the player in the
// end (both sides should say 0).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <type_traits>
#include <vector>

#include "alloc_count.hpp"
#include "camera/types.hpp"
#include "npc/ai.hpp"
#include "npc/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/audio/types.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "raw_crowd.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// --- the arena, shared by both sides ---

constexpr float kAttackRange = 30;
constexpr float kEyeHeight = 1.5f;
constexpr float kWalkSpeed = 1.2f;
const Vec3 kPlayerAt{0, 0, -4};
constexpr float kPlayerHeight = 2;
// The cover, a wall between the player and the near half, wide enough that none of them sees
// round its ends.
const Vec3 kCoverAt{0, 0, -2};
const Vec3 kCoverSize{30, 3, 0.5f};

// NPC i patrols from A (where it starts) to B and back. Half in a ring 8-20 m in front of the
// cover (in range, blocked), half 45-70 m away.
struct Post {
    Vec3 a, b;
};
Post post(int i) {
    const bool near = i % 2 == 0;
    const float ang = static_cast<float>(i) * 2.399963f;
    const float r = near ? 8.f + static_cast<float>(i % 13) : 45.f + static_cast<float>(i % 25);
    const float x = std::sin(ang) * r, z = std::abs(std::cos(ang)) * r + 1.f;
    return {{x, 0, z}, {x + 5, 0, z}};
}

// --- the game ---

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
      {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
      {"name": "Player", "tag": "Player", "layer": 11, "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "center": [0, 1, 0]},
        {"type": "FPSPlayer", "cameraObj": "View", "weaponObj": "Guns"},
        {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "Lean"}],
       "children": [{"name": "Lean", "position": [0, 1.8, 0]},
         {"name": "View", "position": [0, 1.8, 0], "components": [{"type": "Camera"},
           {"type": "CameraControl", "playerObj": "..", "weaponObj": "../Guns"}]},
         {"name": "Guns", "components": [{"type": "WeaponSet", "weaponOrder": ["G"]}],
          "children": [{"name": "G", "components": [{"type": "Weapon", "haveWeapon": true}]}]}]}
    ])");
    Json cover = {{"name", "Cover"},
                  {"position", {kCoverAt.x, kCoverAt.y, kCoverAt.z}},
                  {"components",
                   {{{"type", "BoxCollider"},
                     {"size", {kCoverSize.x, kCoverSize.y, kCoverSize.z}},
                     {"center", {0, kCoverSize.y / 2, 0}}},
                    {{"type", "NavMeshGeometry"},
                     {"size", {kCoverSize.x, kCoverSize.y, kCoverSize.z}},
                     {"center", {0, kCoverSize.y / 2, 0}},
                     {"walkable", false}}}}};
    objs.insert(objs.begin() + 2, cover);
    objs[4]["position"] = {kPlayerAt.x, kPlayerAt.y, kPlayerAt.z};
    objs[4]["components"][0]["height"] = kPlayerHeight;
    for (int i = 0; i < n; ++i) {
        const Post p = post(i);
        std::string name = "N";
        name += std::to_string(i);
        Json route = {{"name", name + "Route"},
                      {"components", {{{"type", "WaypointGroup"}, {"wayPoints", {"A", "B"}}}}},
                      {"children",
                       {{{"name", "A"}, {"position", {p.a.x, p.a.y, p.a.z}}},
                        {{"name", "B"}, {"position", {p.b.x, p.b.y, p.b.z}}}}}};
        objs.push_back(route);
        Json npc = Json::parse(R"({"layer": 13, "components": [
            {"type": "AI", "objectWithAnims": "Model", "factionNum": 2, "footSteps": ["s1", "s2"]},
            {"type": "NavMeshAgent", "speed": 2, "radius": 0.4, "height": 1.8},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "NPCAttack"}, {"type": "CharacterDamage"}],
          "children": [{"name": "Model", "layer": 13, "components": [
            {"type": "Animator", "controller": {"include": "data/npc_animator.json"}}]}]})");
        Json& ai = npc["components"][0];
        ai["eyeHeight"] = kEyeHeight;
        ai["walkSpeed"] = kWalkSpeed;
        ai["attackRange"] = kAttackRange;
        ai["waypointGroup"] = "/" + name + "Route#WaypointGroup";
        npc["name"] = name;
        npc["position"] = {p.a.x, p.a.y, p.a.z};
        objs.push_back(npc);
    }
    expand_includes(objs, GW_ASSETS_DIR, "bench");
    return objs;
}

constexpr int kWarmup = 180;  // frames: spawned, patrolling, sensing

struct GameSide {
    test::TestWorld w{register_types};
    std::vector<AI*> brains;
    explicit GameSide(int n) {
        w.load(arena(n));
        for (Component* c : w.host.components())
            if (auto* ai = dynamic_cast<AI*>(c)) brains.push_back(ai);
        w.host.run_frames(kWarmup);
    }
    void frame() { w.host.frame(); }
    int seeing() const {
        int k = 0;
        for (const AI* ai : brains)
            k += ai->targetVisible || ai->state() == NPCState::Attack;
        return k;
    }
    long long rays() const { return -1; }  // the game keeps no count of its rays
};

// --- the raw libraries ---

constexpr double kFirstPass = 0.1;  // the spawn's settling wait
constexpr double kPassEvery = 0.3;
constexpr float kPickNext = 2.5f;  // the brain's pickNextDestDist
const float kPlacement[3] = {1.f, 2.f, 1.f};
constexpr float kRadius = 0.4f, kHeight = 1.8f;

enum : int { kStatic = 1, kBody = 2, kPlayer = 4 };

bool raw_hostile(int self, int other) {
    if (self == 1) return other == 2 || other == 3;
    if (self == 2) return other == 1 || other == 3;
    return self == 3 && other != 3;
}

struct RawNpc {
    btCollisionObject body;
    Vec3 pos;
    Quat rot;
    Post route;
    int way = 0;  // 0: to A, 1: to B
    int faction = 2;
    double next_pass = kFirstPass;
    bool has_target = false;  // the player, found in range by the scan
    bool sees = false;
};

struct RawSide {
    RawCrowd nav;
    float angular_speed = 0;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btCapsuleShape body_shape{kRadius, kHeight - 2 * kRadius};
    btCapsuleShape player_shape{0.4f, kPlayerHeight - 0.8f};
    btBoxShape cover_shape{btVector3(kCoverSize.x / 2, kCoverSize.y / 2, kCoverSize.z / 2)};
    btCollisionObject cover, player;
    std::vector<RawNpc> npcs;
    double time = 0;
    long long rays_cast = 0;

    struct Hit {
        float fraction;
        const btCollisionObject* object;
    };
    struct EveryHit : btCollisionWorld::RayResultCallback {
        std::vector<Hit> rows;
        bool needsCollision(btBroadphaseProxy* p) const override {
            return (p->m_collisionFilterGroup & m_collisionFilterMask) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            rows.push_back({r.m_hitFraction, r.m_collisionObject});
            return 1.f;  // every hit
        }
    } sight;

    explicit RawSide(int n) {
        Object& surface = nav.host.create_object("Nav");
        NavBakeSettings bake;
        bake.agent_radius = kRadius;
        bake.agent_height = kHeight;
        surface.add_component<NavMeshSurface>().set_settings(bake);
        Object& floor = nav.host.create_object("Floor");
        floor.set_position({0, -0.05f, 0});
        floor.add_component<NavMeshGeometry>().set_box({}, {160, 0.1f, 160});
        Object& wall = nav.host.create_object("Cover");
        wall.set_position(kCoverAt);
        auto& g = wall.add_component<NavMeshGeometry>();
        g.set_box({0, kCoverSize.y / 2, 0}, kCoverSize);
        g.set_walkable(false);
        // What the brain's patrol asks of its agent.
        nav.start(n, [&](NavMeshAgent& a) {
            a.set_speed(kWalkSpeed);
            a.set_acceleration(60);
            a.set_radius(kRadius);
            a.set_height(kHeight);
            angular_speed = a.angular_speed();
        });

        broadphase.m_deferedcollide = true;  // pairs are never asked of the broadphase
        cover.setCollisionShape(&cover_shape);
        cover.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(kCoverAt.x, kCoverSize.y / 2, kCoverAt.z)));
        world.addCollisionObject(&cover, kStatic, 0);
        player.setCollisionShape(&player_shape);
        player.setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(kPlayerAt.x, kPlayerAt.y + kPlayerHeight / 2, kPlayerAt.z)));
        world.addCollisionObject(&player, kPlayer, 0);
        sight.m_collisionFilterGroup = kBody;
        sight.m_collisionFilterMask = kStatic | kBody | kPlayer;
        sight.rows.reserve(64);

        npcs.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            RawNpc& c = npcs[static_cast<std::size_t>(i)];
            c.route = post(i);
            const float at[3] = {c.route.a.x, c.route.a.y, c.route.a.z};
            float nearest[3];
            dtPolyRef ref = 0;
            nav.query->findNearestPoly(at, kPlacement, nav.crowd->getFilter(0), &ref, nearest);
            nav.crowd->addAgent(nearest, &nav.params);
            c.pos = {nearest[0], nearest[1], nearest[2]};
            c.body.setCollisionShape(&body_shape);
            world.addCollisionObject(&c.body, kBody, 0);
            place(c);
            walk_to(i, c.route.a);
        }
    }
    ~RawSide() {
        for (RawNpc& c : npcs)
            world.removeCollisionObject(&c.body);
        world.removeCollisionObject(&player);
        world.removeCollisionObject(&cover);
    }

    void place(RawNpc& c) {
        c.body.setWorldTransform(btTransform(btQuaternion(c.rot.x, c.rot.y, c.rot.z, c.rot.w),
                                             btVector3(c.pos.x, c.pos.y + kHeight / 2, c.pos.z)));
        world.updateSingleAabb(&c.body);
    }
    void walk_to(int i, const Vec3& p) {
        const float t[3] = {p.x, p.y, p.z};
        float snapped[3];
        dtPolyRef ref = 0;
        nav.query->findNearestPoly(t, kPlacement, nav.crowd->getFilter(0), &ref, snapped);
        if (ref) nav.crowd->requestMoveTarget(i, ref, snapped);
    }

    // The sight ray to the player's eye, every hit nearest first: seen unless something other
    // than the NPC itself comes before the player.
    bool sees_player(RawNpc& c, const Vec3& eye, const Vec3& aim) {
        sight.rows.clear();
        sight.m_closestHitFraction = 1;
        sight.m_collisionObject = nullptr;
        world.rayTest(btVector3(eye.x, eye.y, eye.z), btVector3(aim.x, aim.y, aim.z), sight);
        ++rays_cast;
        std::sort(sight.rows.begin(), sight.rows.end(),
                  [](const Hit& x, const Hit& y) { return x.fraction < y.fraction; });
        // A player behind the NPC's back is not seen.
        if (dot(normalized(aim - eye), c.rot * Vec3::forward()) < -0.45f) return false;
        for (const Hit& h : sight.rows) {
            if (h.object == &c.body) continue;
            return h.object == &player;
        }
        return false;
    }

    // The nearest hostile NPC within range, or the player when nearer.
    void scan(std::size_t i) {
        RawNpc& c = npcs[i];
        const float to_player = distance(kPlayerAt, c.pos);
        float best = kAttackRange;
        const RawNpc* found = nullptr;
        for (std::size_t k = 0; k < npcs.size(); ++k) {
            if (k == i || !raw_hostile(c.faction, npcs[k].faction)) continue;
            const float d = distance(npcs[k].pos, c.pos);
            if (d < best) {
                best = d;
                found = &npcs[k];
            }
        }
        if (to_player < kAttackRange && (!found || to_player < best)) c.has_target = true;
    }

    void pass(std::size_t i) {
        RawNpc& c = npcs[i];
        const Vec3& w = c.way ? c.route.b : c.route.a;
        if (distance(w, c.pos) < kPickNext) {
            c.way ^= 1;
            walk_to(static_cast<int>(i), c.way ? c.route.b : c.route.a);
        }
        const Vec3 eye = c.pos + Vec3{0, kEyeHeight, 0};
        const Vec3 aim = kPlayerAt + Vec3{0, kPlayerHeight / 4, 0};
        c.sees = c.has_target && distance(eye, aim) <= kAttackRange && sees_player(c, eye, aim);
        if (!c.sees) scan(i);
    }

    void frame() {
        const float dt = static_cast<float>(1.0 / 60.0);
        time += 1.0 / 60.0;
        for (std::size_t i = 0; i < npcs.size(); ++i)
            if (time >= npcs[i].next_pass) {
                pass(i);
                npcs[i].next_pass = time + kPassEvery;
            }
        nav.crowd->update(dt, nullptr);
        for (std::size_t i = 0; i < npcs.size(); ++i) {
            RawNpc& c = npcs[i];
            const dtCrowdAgent& ag = *nav.crowd->getAgent(static_cast<int>(i));
            c.pos = {ag.npos[0], ag.npos[1], ag.npos[2]};
            const Vec3 flat{ag.vel[0], 0, ag.vel[2]};
            if (dot(flat, flat) > 0.01f)
                c.rot = rotate_towards(c.rot, look_rotation(flat), angular_speed * dt);
            place(c);
        }
    }
    int seeing() const {
        int k = 0;
        for (const RawNpc& c : npcs)
            k += c.sees;
        return k;
    }
    long long rays() const { return rays_cast; }
};

// --- timing ---

struct Figures {
    double median = 0, p95 = 0;
};
std::map<int, Figures> g_raw;  // the raw side's last figures per N

// This thread's CPU time: the machine is shared, and a frame's wall time would count the time
// the thread waited for a core.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

template <class Side>
Figures run(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Side side(n);
    if constexpr (std::is_same_v<Side, RawSide>)
        for (int f = 0; f < kWarmup; ++f)
            side.frame();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    const long long rays = side.rays();
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench_allocations();
        const double t0 = thread_ms();
        side.frame();
        ms.push_back(thread_ms() - t0);
        allocs += bench_allocations() - before;
    }
    Figures f;
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        f.median = ms[ms.size() / 2];
        f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
    const double frames = static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    state.counters["median_ms"] = f.median;
    state.counters["p95_ms"] = f.p95;
    state.counters["allocs_per_npc_frame"] = static_cast<double>(allocs) / frames / n;
    if (rays >= 0) state.counters["rays/frame"] = static_cast<double>(side.rays() - rays) / frames;
    state.counters["seeing"] = side.seeing();
    return f;
}

void BM_NpcRaw(benchmark::State& state) {
    g_raw[static_cast<int>(state.range(0))] = run<RawSide>(state);
}

void BM_NpcFrame(benchmark::State& state) {
    const Figures f = run<GameSide>(state);
    auto raw = g_raw.find(static_cast<int>(state.range(0)));
    if (raw != g_raw.end() && raw->second.median > 0 && raw->second.p95 > 0) {
        state.counters["x_raw_median"] = f.median / raw->second.median;
        state.counters["x_raw_p95"] = f.p95 / raw->second.p95;
    }
}

// Side by side per count, the raw side first so the game's row can give the ratio.
void frames(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(300);
}
BENCHMARK(BM_NpcRaw)->Arg(30)->Apply(frames);
BENCHMARK(BM_NpcFrame)->Arg(30)->Apply(frames);
BENCHMARK(BM_NpcRaw)->Arg(300)->Apply(frames);
BENCHMARK(BM_NpcFrame)->Arg(300)->Apply(frames);
BENCHMARK(BM_NpcRaw)->Arg(1000)->Apply(frames);
BENCHMARK(BM_NpcFrame)->Arg(1000)->Apply(frames);

}  // namespace
}  // namespace gw
