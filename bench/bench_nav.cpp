// Navigation crowd against raw DetourCrowd doing the same work in the same run.
//
// The zombie arena of ../shared/bench/arena.json: its floor, boxes and bake settings, N agents
// (30 / 300 / 1,000 / 3,000) at its spawn points, each walking the 16 waypoints in order from
// waypoint i mod 16 and taking the next one once within 0.5 m. One iteration is one frame of
// 1/60 s after 60 warm-up frames; 600 frames are measured, as the arena workload says.
//   Ours: a host frame: each agent's Patroller component asks its NavMeshAgent for the path
//   state and hands over the next waypoint; the service's Navigation step moves the crowd and
//   writes every object's position and rotation.
//   Raw: the same mesh, a dtCrowd with the same agent parameters and avoidance presets, the
//   same arrival test on the crowd agents, requestMoveTarget, update, and the same position and
//   rotation write into plain arrays.
// Both hand out the same waypoints; the count is reported (`waypoints`) so a divergence shows.
//
// Chase (not like for like, it shows the saving): N agents handed the player's position every
// frame (the player walks a 15 m circle at 4 m/s), as the zombies' chase does. Ours stretches
// the current path to the small move; raw re-requests the target every frame, which is what
// the per-frame hand-over costs without that saving. `searches` counts full path requests.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
//
#include "arena_mesh.hpp"
#include "raw_crowd.hpp"

namespace gw {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr float kArrive = 0.5f;

const ArenaInputs& arena() {
    static const ArenaInputs data = [] {
        const char* env = std::getenv("GW_ARENA");
        return read_arena(env ? env : GW_ARENA_FILE);
    }();
    return data;
}

// --- ours ---

struct Patroller : Component {
    NavMeshAgent* agent = nullptr;
    const std::vector<Vec3>* waypoints = nullptr;
    std::size_t next = 0;
    long* handed_out = nullptr;

    void update() override {
        if (agent->path_pending() || agent->remaining_distance() >= kArrive) return;
        agent->set_destination((*waypoints)[next]);
        next = (next + 1) % waypoints->size();
        ++*handed_out;
    }
};

struct OurArena {
    Host host;
    NavMeshService& nav = host.service<NavMeshService>();
    long handed_out = 0;

    explicit OurArena(int n) {
        const ArenaInputs& a = arena();
        nav.configure({.initial_capacity = std::max(n, 1)});
        add_arena_navmesh(host, a);
        for (int i = 0; i < n; ++i) {
            Object& o = host.create_unawake("Zombie");
            o.set_position(a.spawns[static_cast<std::size_t>(i)]);
            auto& agent = o.add_component<NavMeshAgent>();
            agent.set_speed(a.speed);
            agent.set_acceleration(a.acceleration);
            agent.set_radius(a.radius);
            agent.set_height(a.height);
            auto& p = o.add_component<Patroller>();
            p.agent = &agent;
            p.waypoints = &a.waypoints;
            p.next = static_cast<std::size_t>(i) % a.waypoints.size();
            p.handed_out = &handed_out;
            host.awaken(o);
        }
        nav.ensure_ready();
    }
    void frame() { host.frame(kDt); }
};

// --- raw ---

struct RawArena {
    RawCrowd nav;  // the same mesh; the crowd is Detour's alone
    dtNavMeshQuery* const query = nav.query;
    dtCrowd* const crowd = nav.crowd;
    std::vector<std::size_t> next;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    long handed_out = 0;

    explicit RawArena(int n) {
        const ArenaInputs& a = arena();
        // The parameters our layer gives an agent of these settings (same work, same values).
        start_arena_crowd(nav, a, n);
        const dtCrowdAgentParams& params = nav.params;
        const float ext[3] = {1.f, 2.f, 1.f};
        for (int i = 0; i < n; ++i) {
            const Vec3& s = a.spawns[static_cast<std::size_t>(i)];
            const float p[3] = {s.x, s.y, s.z};
            float nearest[3];
            dtPolyRef ref = 0;
            query->findNearestPoly(p, ext, crowd->getFilter(0), &ref, nearest);
            crowd->addAgent(nearest, &params);
            next.push_back(static_cast<std::size_t>(i) % a.waypoints.size());
        }
        positions.resize(static_cast<std::size_t>(n));
        rotations.resize(static_cast<std::size_t>(n));
    }
    void frame() {
        const ArenaInputs& a = arena();
        const float ext[3] = {1.f, 2.f, 1.f};
        const int n = static_cast<int>(next.size());
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent& ag = *crowd->getAgent(i);
            if (raw_pending(ag) || raw_remaining(ag) >= kArrive) continue;
            const Vec3& w = a.waypoints[next[static_cast<std::size_t>(i)]];
            const float t[3] = {w.x, w.y, w.z};
            float snapped[3];
            dtPolyRef ref = 0;
            query->findNearestPoly(t, ext, crowd->getFilter(0), &ref, snapped);
            crowd->requestMoveTarget(i, ref, snapped);
            next[static_cast<std::size_t>(i)] =
                (next[static_cast<std::size_t>(i)] + 1) % a.waypoints.size();
            ++handed_out;
        }
        crowd->update(kDt, nullptr);
        write_back();
    }

    void write_back() {
        const int n = static_cast<int>(next.size());
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent& ag = *crowd->getAgent(i);
            const auto k = static_cast<std::size_t>(i);
            positions[k] = {ag.npos[0], ag.npos[1], ag.npos[2]};
            const Vec3 flat{ag.vel[0], 0.f, ag.vel[2]};
            if (dot(flat, flat) > 0.01f)
                rotations[k] = rotate_towards(rotations[k], look_rotation(flat), 120.f * kDt);
        }
    }
};

Vec3 player_at(int frame) {
    const float a = static_cast<float>(frame) * kDt * (4.f / 15.f);
    return {15.f * std::cos(a), 0.f, 15.f * std::sin(a)};
}

struct Chaser : Component {
    NavMeshAgent* agent = nullptr;
    const int* frame = nullptr;
    void update() override { agent->set_destination(player_at(*frame)); }
};

struct OurChase : OurArena {
    int frame_no = 0;
    explicit OurChase(int n) : OurArena(n) {
        for (Component* c : host.components())
            if (auto* p = dynamic_cast<Patroller*>(c)) {
                auto& ch = p->object().add_component<Chaser>();
                ch.agent = p->agent;
                ch.frame = &frame_no;
                p->set_enabled(false);
            }
    }
    void frame() {
        ++frame_no;
        OurArena::frame();
    }
    uint64_t searches() const { return nav.path_searches(); }
};

struct RawChase : RawArena {
    int frame_no = 0;
    uint64_t requests = 0;
    using RawArena::RawArena;
    void frame() {
        ++frame_no;
        const Vec3 p = player_at(frame_no);
        const float t[3] = {p.x, p.y, p.z};
        const float ext[3] = {1.f, 2.f, 1.f};
        float snapped[3];
        const int n = static_cast<int>(next.size());
        for (int i = 0; i < n; ++i) {
            dtPolyRef ref = 0;
            query->findNearestPoly(t, ext, crowd->getFilter(0), &ref, snapped);
            crowd->requestMoveTarget(i, ref, snapped);
            ++requests;
        }
        crowd->update(kDt, nullptr);
        write_back();
    }
    uint64_t searches() const { return requests; }
};

template <class Arena>
void run(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Arena> world;
    try {
        world = std::make_unique<Arena>(n);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (int i = 0; i < kWarmupFrames; ++i)
        world->frame();
    const long before = world->handed_out;
    for (auto _ : state)
        world->frame();
    state.counters["agents"] = n;
    state.counters["waypoints"] = static_cast<double>(world->handed_out - before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);  // agent steps
}

void BM_CrowdOurs(benchmark::State& state) {
    run<OurArena>(state);
}
void BM_CrowdRaw(benchmark::State& state) {
    run<RawArena>(state);
}

template <class Chase>
void chase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Chase> world;
    try {
        world = std::make_unique<Chase>(n);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (int i = 0; i < kWarmupFrames; ++i)
        world->frame();
    const uint64_t before = world->searches();
    for (auto _ : state)
        world->frame();
    state.counters["agents"] = n;
    state.counters["searches"] = static_cast<double>(world->searches() - before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
void BM_ChaseOurs(benchmark::State& state) {
    chase<OurChase>(state);
}
void BM_ChaseRaw(benchmark::State& state) {
    chase<RawChase>(state);
}

// Interleaved per count so that both sides of a pair run under the same machine conditions.
void counts(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);
}
BENCHMARK(BM_CrowdRaw)->Arg(30)->Apply(counts);
BENCHMARK(BM_CrowdOurs)->Arg(30)->Apply(counts);
BENCHMARK(BM_CrowdRaw)->Arg(300)->Apply(counts);
BENCHMARK(BM_CrowdOurs)->Arg(300)->Apply(counts);
BENCHMARK(BM_CrowdRaw)->Arg(1000)->Apply(counts);
BENCHMARK(BM_CrowdOurs)->Arg(1000)->Apply(counts);
BENCHMARK(BM_CrowdRaw)->Arg(3000)->Apply(counts);
BENCHMARK(BM_CrowdOurs)->Arg(3000)->Apply(counts);
BENCHMARK(BM_ChaseRaw)->Arg(30)->Apply(counts);
BENCHMARK(BM_ChaseOurs)->Arg(30)->Apply(counts);
BENCHMARK(BM_ChaseRaw)->Arg(300)->Apply(counts);
BENCHMARK(BM_ChaseOurs)->Arg(300)->Apply(counts);

}  // namespace
}  // namespace gw
