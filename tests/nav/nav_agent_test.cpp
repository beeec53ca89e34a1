#include <gtest/gtest.h>

#include <cmath>

#include "nav/nav_world.hpp"

namespace gw {
namespace {

using test::flat_distance;
using test::kArena;
using test::NavWorld;

// Inside the wall or closer to it than the agents' radius allows (0.4, a little give).
bool in_wall(const Vec3& p) {
    // Distance from the point to the wall's rectangle, half a metre to each side in x and 4 m in
    // z; a coordinate within the span adds nothing. At (0.7, 0) dx is 0.2 and dz 0, so 0.04 < 0.09
    // counts as in the wall; at the corner point (0.8, 4.3) the sum is 0.18 and does not.
    const float dx = std::max(std::fabs(p.x) - 0.5f, 0.f);
    const float dz = std::max(std::fabs(p.z) - 4.f, 0.f);
    return dx * dx + dz * dz < 0.3f * 0.3f;
}

TEST(NavAgent, FreshAgentStandsOnTheMeshWithoutAPath) {
    NavWorld w;
    w.load(kArena);
    // Starts half a metre up, so the height check below can only pass if the agent was moved down.
    NavMeshAgent& a = w.spawn("Z", {-5, 0.5f, 0});
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_NEAR(a.object().position().y, 0.f, 0.11f);  // snapped onto the floor
    EXPECT_FALSE(a.path_pending());
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.path_status(), NavPathStatus::None);
    EXPECT_EQ(a.remaining_distance(), 0.f);  // a patrol may hand over its first point at once
    w.host.frame();
    EXPECT_EQ(a.velocity(), Vec3{});
    EXPECT_EQ(a.remaining_distance(), 0.f);
}

TEST(NavAgent, WalksAroundTheWallToItsDestination) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 0});
    EXPECT_EQ(a.set_destination({5, 0, 0}), NavRequest::Searching);
    EXPECT_TRUE(a.path_pending());  // until the next Navigation step
    EXPECT_FALSE(a.has_path());

    w.host.frame();
    EXPECT_FALSE(a.path_pending());
    EXPECT_TRUE(a.has_path());
    EXPECT_EQ(a.path_status(), NavPathStatus::Complete);
    // Along the path round the wall's end, not the 10 m straight line.
    EXPECT_GT(a.remaining_distance(), 12.5f);
    // Two legs of about 6.0 m to the margin's corners at (-0.9, 4.4) and (0.9, 4.4) plus 1.8 m
    // between them give some 13.8 m; a needless detour would break the upper bound.
    EXPECT_LT(a.remaining_distance(), 15.f);

    float last_remaining = a.remaining_distance();
    int grew = 0;
    // The route takes about 7 s at 2 m/s, so 15 s of frames leaves room for slowing down without
    // hiding an agent that is stuck.
    bool arrived = w.run_until(
        [&] {
            const Vec3 p = a.object().position();
            EXPECT_FALSE(in_wall(p)) << "at " << p.x << ", " << p.z;
            if (a.remaining_distance() > last_remaining + 0.01f) ++grew;
            last_remaining = a.remaining_distance();
            return flat_distance(p, {5, 0, 0}) < 0.1f && length(a.velocity()) < 0.05f;
        },
        15 * 60);
    ASSERT_TRUE(arrived) << "ended at " << a.object().position().x << ", "
                         << a.object().position().z;
    EXPECT_LE(grew, 3);  // the distance left shrinks as it walks
    EXPECT_LT(a.remaining_distance(), 0.1f);
    EXPECT_TRUE(a.has_path());  // arrival keeps the path
}

TEST(NavAgent, StoppedAgentBrakesAndKeepsItsPath) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 6});
    // The goal lies on the step, whose 0.3 m rise is under the surface's 0.4 m climb limit, and
    // the lane at z = 6 misses the wall, so the way is straight.
    a.set_destination({5, 0, 6});
    w.host.run_frames(60);
    ASSERT_GT(length(a.velocity()), 1.5f);

    a.set_stopped(true);
    EXPECT_TRUE(a.is_stopped());
    w.host.run_frames(30);  // 2 m/s at 8 m/s² stops within 0.25 s
    EXPECT_LT(length(a.velocity()), 0.01f);
    const Vec3 held = a.object().position();
    w.host.run_frames(30);
    EXPECT_LT(distance(a.object().position(), held), 0.001f);
    EXPECT_TRUE(a.has_path());
    // One second of walking covers under 2 m of the 10 m, so most of the path must still be left.
    EXPECT_GT(a.remaining_distance(), 3.f);
    EXPECT_LT(flat_distance(a.destination(), {5, 0, 6}), 0.01f);

    // No new set_destination: the agent has to resume on the path it kept.
    a.set_stopped(false);
    EXPECT_TRUE(w.run_until(
        [&] {
            return flat_distance(a.object().position(), {5, 0, 6}) < 0.1f;
        },
        600));
}

TEST(NavAgent, WarpMovesToTheMeshAndDropsThePath) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 0});
    a.set_destination({5, 0, 0});
    w.host.run_frames(30);

    ASSERT_TRUE(a.warp({4, 1, -6}));
    EXPECT_LT(flat_distance(a.object().position(), {4, 0, -6}), 0.01f);
    EXPECT_NEAR(a.object().position().y, 0.f, 0.11f);
    EXPECT_FALSE(a.has_path());
    EXPECT_FALSE(a.path_pending());
    EXPECT_EQ(a.remaining_distance(), 0.f);
    EXPECT_EQ(a.velocity(), Vec3{});
    w.host.run_frames(30);
    EXPECT_LT(flat_distance(a.object().position(), {4, 0, -6}), 0.01f);  // no walking back

    // The floor ends at x = 10 and the island at 32, so there is no mesh near 50; a refused warp
    // leaves the agent where it stood.
    EXPECT_FALSE(a.warp({50, 0, 0}));
    EXPECT_LT(flat_distance(a.object().position(), {4, 0, -6}), 0.01f);
    EXPECT_TRUE(a.is_on_nav_mesh());
}

TEST(NavAgent, MovingItsObjectMovesTheAgentOnToItsDestination) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 0});
    a.set_destination({5, 0, 0});
    w.host.run_frames(30);

    a.object().set_position({-5, 0, -6});  // a respawn by game code
    w.host.frame();
    EXPECT_LT(flat_distance(a.object().position(), {-5, 0, -6}), 0.1f);
    // Either state will do: the search from the new place may be finished in this frame or still
    // be waiting.
    EXPECT_TRUE(a.path_pending() || a.has_path());
    EXPECT_TRUE(w.run_until(
        [&] {
            return flat_distance(a.object().position(), {5, 0, 0}) < 0.1f;
        },
        900));
}

TEST(NavAgent, ChasingAMovingTargetStretchesThePathInsteadOfSearching) {
    NavWorld w;
    w.load(kArena);
    NavMeshService& nav = w.nav();
    NavMeshAgent& a = w.spawn("Z", {-8, 0, 6});
    Vec3 target{-4, 0, 6};
    a.set_destination(target);
    w.host.frame();
    // Read after the first frame, so the opening search is not counted against the chase.
    const uint64_t searches = nav.path_searches();
    const uint64_t adjusts = nav.path_adjusts();

    // The player walks at 2 m/s and the zombie is handed the position every frame.
    int adjusted = 0;
    for (int i = 0; i < 180; ++i) {
        target.x += 2.f / 60.f;
        if (a.set_destination(target) == NavRequest::Adjusted) ++adjusted;
        w.host.frame();
    }
    EXPECT_GE(adjusted, 170);
    EXPECT_EQ(nav.path_adjusts() - adjusts, static_cast<uint64_t>(adjusted));
    // 6 m of drift: a fresh search each replan distance (4 m), no more.
    EXPECT_LE(nav.path_searches() - searches, 2u);
    EXPECT_FALSE(a.path_pending());
    EXPECT_TRUE(
        w.run_until([&] { return flat_distance(a.object().position(), target) < 0.1f; }, 300));

    // A jump is searched.
    EXPECT_EQ(a.set_destination({-6, 0, -6}), NavRequest::Searching);
}

TEST(NavAgent, StretchBlockedByAWallFallsBackToASearch) {
    NavWorld w;
    w.load(kArena);
    // Wider than the 2.4 m jump below, so that length alone cannot be the reason for a search.
    w.nav().configure({.adjust_distance = 3.f});
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 0});
    a.set_destination({-1.2f, 0, 0});
    ASSERT_TRUE(w.run_until([&] { return !a.path_pending(); }, 10));
    // 2.4 m away, within the adjust distance, but on the other side of the wall.
    EXPECT_EQ(a.set_destination({1.2f, 0, 0}), NavRequest::Searching);
    bool arrived = w.run_until(
        [&] {
            EXPECT_FALSE(in_wall(a.object().position()));
            return flat_distance(a.object().position(), {1.2f, 0, 0}) < 0.1f;
        },
        900);
    EXPECT_TRUE(arrived);
}

TEST(NavAgent, DisablingLeavesTheCrowdAndForgetsThePath) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 6});
    a.set_destination({5, 0, 6});
    w.host.run_frames(30);
    ASSERT_EQ(w.nav().agents_on_mesh(), 1u);

    a.set_enabled(false);
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_EQ(w.nav().agents_on_mesh(), 0u);
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.remaining_distance(), 0.f);
    EXPECT_EQ(a.velocity(), Vec3{});
    // A disabled agent refuses the request rather than storing it, unlike one that is enabled but
    // off the mesh, which answers Waiting.
    EXPECT_EQ(a.set_destination({0, 0, 6}), NavRequest::Inactive);
    const Vec3 held = a.object().position();
    w.host.run_frames(30);
    EXPECT_EQ(a.object().position(), held);

    a.set_enabled(true);
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_FALSE(a.has_path());
    EXPECT_FALSE(a.path_pending());
    w.host.run_frames(30);
    EXPECT_LT(distance(a.object().position(), held), 0.01f);
}

// Gives the agent on its object a destination from its own on_enable, which runs before the
// agent's (it is the first component).
struct EarlyOrders : Component {
    Vec3 goal;
    NavRequest result = NavRequest::Inactive;
    void on_enable() override {
        auto* a = object().get_component<NavMeshAgent>();
        EXPECT_FALSE(a->is_on_nav_mesh());  // its on_enable has not run yet
        result = a->set_destination(goal);
    }
};

TEST(NavAgent, DestinationGivenBeforeTheAgentEnabledIsWalked) {
    NavWorld w;
    w.load(kArena);
    // Created unawake so that both components are in place before the first on_enable runs; the
    // order of the add_component calls sets the order of those calls.
    Object& o = w.host.create_unawake("Z");
    o.set_position({-5, 0, 6});
    o.add_component<EarlyOrders>().goal = {5, 0, 6};
    o.add_component<NavMeshAgent>();
    w.host.awaken(o);
    // Not Inactive, the answer a switched-off agent gives: a request made while the object is
    // still being enabled is taken up.
    EXPECT_EQ(o.get_component<EarlyOrders>()->result, NavRequest::Searching);
    NavMeshAgent& a = *o.get_component<NavMeshAgent>();
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_TRUE(a.path_pending());
    EXPECT_TRUE(w.run_until([&] { return flat_distance(o.position(), {5, 0, 6}) < 0.1f; }, 600));
}

TEST(NavAgent, AgentOffTheMeshWaitsAndJoinsOnceItIsOnIt) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {-5, 0, 40});
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_EQ(a.set_destination({5, 0, 6}), NavRequest::Waiting);
    EXPECT_TRUE(a.path_pending());
    w.host.run_frames(5);
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_EQ(a.object().position(), (Vec3{-5, 0, 40}));

    a.object().set_position({-5, 0, 6});
    w.host.frame();
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_TRUE(w.run_until(
        [&] {
            return flat_distance(a.object().position(), {5, 0, 6}) < 0.1f;
        },
        600));

    // A destination with no mesh near it is refused and changes nothing.
    EXPECT_EQ(a.set_destination({5, 0, 40}), NavRequest::OffMesh);
    EXPECT_LT(flat_distance(a.destination(), {5, 0, 6}), 0.01f);
}

TEST(NavAgent, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("Z", {5, 0, 0});
    EXPECT_EQ(a.set_destination({30, 0, 0}), NavRequest::Searching);
    ASSERT_TRUE(w.run_until([&] { return !a.path_pending(); }, 30));
    EXPECT_EQ(a.path_status(), NavPathStatus::Partial);
    w.host.run_frames(10 * 60);
    // At the arena's edge facing the island (its walkable edge is at x = 9.6).
    EXPECT_GT(a.object().position().x, 9.f);
    // Measured to the end of the partial path; the goal itself is still some 20 m off across the
    // gap.
    EXPECT_LT(a.remaining_distance(), 0.5f);
    EXPECT_EQ(a.path_status(), NavPathStatus::Partial);
    EXPECT_FALSE(a.path_pending());  // the crowd's retries of a partial path are not pending
}

TEST(NavAgent, WithoutAutoBrakingItKeepsItsSpeedToTheEnd) {
    for (bool braking : {true, false}) {
        NavWorld w;
        w.load(kArena);
        NavMeshAgent& a = w.spawn("Z", {-8, 0, 6}, {{"autoBraking", braking}});
        a.set_destination({-2, 0, 6});
        // -1 means not sampled yet, so the speed is taken once, on the first frame with under 0.3
        // m left.
        float speed_near_end = -1;
        float overshoot = 0;
        // The condition never holds on purpose: all 360 frames run, so both the overshoot and the
        // final resting place are seen.
        w.run_until(
            [&] {
                // has_path is needed because the distance left is also 0 when there is no path.
                if (speed_near_end < 0 && a.has_path() && a.remaining_distance() < 0.3f)
                    speed_near_end = length(a.velocity());
                overshoot = std::max(overshoot, a.object().position().x - -2.f);
                return false;
            },
            6 * 60);
        if (braking) {
            EXPECT_LT(speed_near_end, 1.2f);
            EXPECT_LT(overshoot, 0.05f);
        } else {
            // From 2 m/s at 8 m/s² a stop takes 4 / 16 = 0.25 m, so braking that starts at the
            // goal must run past it.
            EXPECT_GT(speed_near_end, 1.8f);
            EXPECT_GT(overshoot, 0.05f);  // braking only after the end: it runs past a little
        }
        EXPECT_LT(flat_distance(a.object().position(), {-2, 0, 6}), 0.1f) << "braking " << braking;
    }
}

TEST(NavAgent, TurnsItsObjectTowardsWhereItWalks) {
    for (bool turn : {true, false}) {
        NavWorld w;
        w.load(kArena);
        NavMeshAgent& a = w.spawn("Z", {-8, 0, 6}, {{"updateRotation", turn}});
        a.set_destination({8, 0, 6});
        w.host.run_frames(120);
        const Vec3 f = a.object().forward();
        // 0.98 is the cosine of about 11 degrees, so small steering corrections pass; with turning
        // off the rotation must stay exactly as spawned.
        if (turn)
            EXPECT_GT(f.x, 0.98f);
        else
            EXPECT_EQ(a.object().rotation(), Quat::identity());
    }
}

TEST(NavAgent, AgentsWalkingAtEachOtherKeepApart) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("A", {-6, 0, 6});
    NavMeshAgent& b = w.spawn("B", {6, 0, 6});
    a.set_destination({6, 0, 6});
    b.set_destination({-6, 0, 6});
    // Larger than the arena's diagonal of about 28 m, so the first frame replaces it.
    float closest = 100;
    bool both = w.run_until(
        [&] {
            closest =
                std::min(closest, flat_distance(a.object().position(), b.object().position()));
            return flat_distance(a.object().position(), {6, 0, 6}) < 0.2f &&
                   flat_distance(b.object().position(), {-6, 0, 6}) < 0.2f;
        },
        20 * 60);
    EXPECT_TRUE(both);
    EXPECT_GT(closest, 0.6f);  // radii 0.4 + 0.4; they pass each other, not through
}

TEST(NavAgent, TheCrowdGrowsWhenFullAndAgentsKeepTheirDestinations) {
    NavWorld w;
    w.load(kArena);
    w.nav().configure({.initial_capacity = 2});
    NavMeshAgent& first = w.spawn("A0", {-8, 0, 8});
    first.set_destination({-8, 0, -8});
    w.host.frame();
    for (int i = 1; i < 6; ++i)
        w.spawn(std::string("A").append(std::to_string(i)), {-6.f + 2.f * i, 0, 8});
    EXPECT_EQ(w.nav().agents_on_mesh(), 6u);
    EXPECT_TRUE(w.run_until(
        [&] {
            return flat_distance(first.object().position(), {-8, 0, -8}) < 0.1f;
        },
        900));
}

// A crowd chasing one player snaps the same target once a frame; the snap must still follow
// the mesh when it is rebuilt inside that frame.
TEST(NavAgent, SameTargetInOneFrameSnapsOnTheMeshInUse) {
    NavWorld w;
    w.load(kArena);
    NavMeshAgent& a = w.spawn("A", {-8, 0, 6});
    NavMeshAgent& b = w.spawn("B", {-8, 0, 8});
    const Vec3 target{6, 0.2f, 6};  // over the step
    a.set_destination(target);
    EXPECT_NEAR(a.destination().y, 0.3f, 0.11f);
    a.reset_path();  // nothing is asked again when the rebuilt crowd takes the agents back

    w.get<NavMeshGeometry>("/Step").object().set_active(false);
    b.set_destination(target);
    EXPECT_NEAR(b.destination().y, 0.f, 0.11f);  // on the floor the step stood on
    a.set_destination(target);
    EXPECT_EQ(a.destination(), b.destination());
}

}  // namespace
}  // namespace gw
