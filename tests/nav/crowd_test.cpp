// The crowd's own step against Detour's dtCrowd: the same agents, targets and changes on the same
// mesh must give the same bits every frame, on one thread and spread over several.
#include "platform/nav/crowd.hpp"

#include <gtest/gtest.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstring>
#include <string>
#include <vector>

#include "nav/nav_world.hpp"
#include "platform/host/jobs.hpp"

namespace gw {
namespace {

using test::kArena;

dtCrowdAgentParams zombie_params(bool stopped = false) {
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 8.f;
    p.maxSpeed = stopped ? 0.f : 2.f;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | (stopped ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE);
    p.obstacleAvoidanceType = 2;
    p.separationWeight = 2.f;
    return p;
}

bool same_bits(const float* a, const float* b, int n) {
    return std::memcmp(a, b, sizeof(float) * static_cast<std::size_t>(n)) == 0;
}

// Where the two agents first differ, or empty.
std::string difference(const dtCrowdAgent& want, const dtCrowdAgent& got) {
    if (want.active != got.active) return "active";
    if (!want.active) return {};
    if (!same_bits(want.npos, got.npos, 3)) return "position";
    if (!same_bits(want.vel, got.vel, 3)) return "velocity";
    if (!same_bits(want.dvel, got.dvel, 3)) return "desired velocity";
    if (!same_bits(want.nvel, got.nvel, 3)) return "planned velocity";
    if (want.state != got.state || want.targetState != got.targetState) return "state";
    if (want.partial != got.partial || want.targetReplan != got.targetReplan) return "path flags";
    if (want.nneis != got.nneis) return "neighbours";
    for (int j = 0; j < want.nneis; ++j)
        if (want.neis[j].idx != got.neis[j].idx) return "neighbour order";
    if (want.ncorners != got.ncorners ||
        !same_bits(want.cornerVerts, got.cornerVerts, 3 * want.ncorners))
        return "corners";
    const int n = want.corridor.getPathCount();
    if (n != got.corridor.getPathCount() ||
        std::memcmp(want.corridor.getPath(), got.corridor.getPath(), sizeof(dtPolyRef) * n) != 0)
        return "corridor";
    if (want.boundary.getSegmentCount() != got.boundary.getSegmentCount()) return "boundary";
    return {};
}

class CrowdMatchesDetour : public testing::TestWithParam<int> {};

// A packed crowd on both sides of the wall (neighbours, pushing apart, walls to avoid), sent
// round the wall (queued full searches), onto the step, to the unreachable island (partial
// paths), stopped, reset, removed and replaced in slots that were used before.
TEST_P(CrowdMatchesDetour, SameBitsEveryFrame) {
    test::NavWorld w;
    w.load(kArena);
    w.nav().ensure_ready();
    dtNavMesh* mesh = w.nav().detour_mesh();
    ASSERT_NE(mesh, nullptr);

    constexpr int kCapacity = 320;  // enough agents that even the light phases are cut in chunks
    dtCrowd* raw = dtAllocCrowd();
    ASSERT_TRUE(raw->init(kCapacity, 0.5f, mesh));
    Crowd ours;
    ASSERT_TRUE(ours.init(kCapacity, 0.5f, mesh));
    w.nav().configure_avoidance(*raw);
    w.nav().configure_avoidance(ours);
    Jobs jobs;
    jobs.set_threads(GetParam());

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh, 2048)));
    const float ext[3] = {1, 2, 1};
    auto target = [&](int idx, float x, float y, float z) {
        const float p[3] = {x, y, z};
        float nearest[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(p, ext, raw->getFilter(0), &ref, nearest);
        ASSERT_NE(ref, 0u);
        EXPECT_EQ(raw->requestMoveTarget(idx, ref, nearest),
                  ours.request_move_target(idx, ref, nearest));
    };

    const dtCrowdAgentParams walking = zombie_params();
    // 300 agents 0.7 m apart (closer than two radii along the diagonal neighbours' pushes).
    std::vector<int> slots;
    for (int i = 0; i < 300; ++i) {
        const float p[3] = {-8.5f + 0.7f * static_cast<float>(i % 25), 0.f,
                            -8.f + 0.7f * static_cast<float>(i / 25)};
        const int a = raw->addAgent(p, &walking);
        ASSERT_EQ(ours.add_agent(p, walking), a);
        slots.push_back(a);
    }
    auto send = [&](int round) {
        for (std::size_t k = 0; k < slots.size(); ++k) {
            const int idx = slots[k];
            switch ((k + static_cast<std::size_t>(round)) % 5) {
                case 0:
                    target(idx, 7.f, 0.f, 7.f);
                    break;  // the step
                case 1:
                    target(idx, 30.f, 0.f, 0.f);
                    break;  // the island: partial
                case 2:
                    target(idx, -5.f, 0.f, 6.f);
                    break;  // round the wall
                case 3:
                    target(idx, 5.f, 0.f, -6.f);
                    break;
                default:
                    break;  // keeps what it had
            }
        }
    };
    send(0);

    int compared = 0;
    for (int frame = 0; frame < 420; ++frame) {
        if (frame > 0 && frame % 90 == 0) send(frame / 90);
        if (frame == 120) {
            for (int k = 0; k < 10; ++k) {
                raw->removeAgent(slots[static_cast<std::size_t>(k * 7)]);
                ours.remove_agent(slots[static_cast<std::size_t>(k * 7)]);
            }
            for (int k = 0; k < 6; ++k) {
                const float p[3] = {2.f + static_cast<float>(k), 0.f, 2.f};
                const int a = raw->addAgent(p, &walking);
                ASSERT_EQ(ours.add_agent(p, walking), a);
                target(a, -7.f, 0.f, -7.f);
            }
        }
        if (frame == 200)
            for (int k = 1; k < 300; k += 9) {
                const dtCrowdAgentParams stopped = zombie_params(true);
                raw->updateAgentParameters(slots[static_cast<std::size_t>(k)], &stopped);
                ours.update_agent_parameters(slots[static_cast<std::size_t>(k)], stopped);
            }
        if (frame == 260)
            for (int k = 3; k < 300; k += 11) {
                raw->resetMoveTarget(slots[static_cast<std::size_t>(k)]);
                ours.reset_move_target(slots[static_cast<std::size_t>(k)]);
            }

        raw->update(1.f / 60.f, nullptr);
        ours.update(1.f / 60.f, &jobs);
        ASSERT_EQ(raw->getVelocitySampleCount(), ours.velocity_sample_count()) << "frame " << frame;
        for (int i = 0; i < kCapacity; ++i) {
            const std::string d = difference(*raw->getAgent(i), *ours.agent(i));
            ASSERT_TRUE(d.empty()) << "frame " << frame << ", agent " << i << ": " << d;
            compared += raw->getAgent(i)->active;
        }
    }
    EXPECT_GT(compared, 420 * 290);
    // The run did what it is meant to show: agents walked, pushed each other, and some paths
    // came back partial.
    int moved = 0, partial = 0;
    for (int i = 0; i < kCapacity; ++i) {
        const dtCrowdAgent& ag = *raw->getAgent(i);
        if (!ag.active) continue;
        moved += ag.npos[0] > 0.5f;
        partial += ag.partial;
    }
    EXPECT_GT(moved, 20);
    EXPECT_GT(partial, 0);
    EXPECT_GT(raw->getVelocitySampleCount(), 0);

    dtFreeNavMeshQuery(query);
    dtFreeCrowd(raw);
}

INSTANTIATE_TEST_SUITE_P(Threads, CrowdMatchesDetour, testing::Values(1, 2, 4, 8));

}  // namespace
}  // namespace gw
