// Standing watch, patrolling, following, ordered moves, the use command and the body routines.
#include "npc_world.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/fps/waypoint_group.hpp"

namespace gw::test {
namespace {

// Each point becomes a child named W0, W1 and so on, and the group lists those names in the same
// order, so a child's index is also its waypoint index. The height is dropped: y is always 0.
Json route_json(const std::vector<Vec3>& points) {
    Json r = Json::parse(R"({"name": "Route", "components": [{"type": "WaypointGroup",
                                                              "wayPoints": []}], "children": []})");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string name = std::string("W").append(std::to_string(i));
        r["components"][0]["wayPoints"].push_back(name);
        r["children"].push_back({{"name", name}, {"position", {points[i].x, 0, points[i].z}}});
    }
    return r;
}

// Indices of curWayPoint as it changes, and the duty at the end.
std::vector<int> walk_route(NpcWorld& n, AI& ai, double seconds) {
    auto& group = *n.at("/Route").get_component<WaypointGroup>();
    std::vector<int> seen;
    // Looks once before each frame at 60 frames a second, so 6 seconds make 360 samples.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        const int i = group.index_of(ai.curWayPoint.get());
        // Skips the frames in which the NPC has no waypoint of this route, and joins repeats: 0,
        // 0, 1, 1, 0 is kept as 0, 1, 0.
        if (i >= 0 && (seen.empty() || seen.back() != i)) seen.push_back(i);
        n.host().frame();
    }
    return seen;
}

TEST(NpcPatrol, RoutesArePingPongedOrEndedAndWatched) {
    struct Case {
        std::vector<Vec3> points;
        bool once;
        double seconds;
        // Only the beginning of the walk; a patrol without an end goes on past it.
        std::vector<int> order;
        bool watching;  // ended in guard duty at the last point reached
    } cases[] = {
        {{{4, 0, 0}}, false, 6, {0}, true},
        {{{4, 0, 0}, {-4, 0, 0}}, false, 14, {0, 1, 0, 1}, false},
        {{{4, 0, 0}, {4, 0, 5}, {-4, 0, 5}, {-4, 0, 0}},
         false,
         26,
         {0, 1, 2, 3, 2, 1, 0, 1},
         false},
        {{{4, 0, 0}, {4, 0, 5}, {-4, 0, 5}}, true, 14, {0, 1, 2}, true},
    };
    for (const Case& c : cases) {
        NpcWorld n;
        n.put_player({15, 0, -15});
        n.load(
            Json::array({route_json(c.points), npc_json("N", 0, 0,
                                                        {{"waypointGroup", "/Route#WaypointGroup"},
                                                         {"patrolOnce", c.once},
                                                         {"walkSpeed", 3},
                                                         {"pickNextDestDist", 1}})}));
        AI& ai = n.ai("N");
        std::vector<int> order = walk_route(n, ai, c.seconds);
        // Cuts off what was walked beyond the expected order. A walk that is too short is not
        // padded, so it still fails the comparison.
        order.resize(std::min(order.size(), c.order.size()));
        EXPECT_EQ(order, c.order) << c.points.size() << (c.once ? " once" : "");
        EXPECT_EQ(ai.state() == NPCState::Watch, c.watching) << c.points.size();
        if (c.watching) {
            // The last expected index picks the child directly, since route_json adds the children
            // in waypoint order.
            const Vec3 last = n.at("/Route").children().at(c.order.back())->position();
            // Ending the route moves the guard position to the last waypoint exactly. The NPC
            // itself only has to be near it, because pickNextDestDist lets it count as arrived 1 m
            // short.
            EXPECT_LT(distance(ai.startPosition, last), 1e-3f);
            EXPECT_LT(distance(n.at("/N").position(), last), 1.5f);
        }
    }
}

TEST(NpcPatrol, AWaypointOffTheRouteEndsThePatrol) {
    NpcWorld n;
    n.put_player({15, 0, -15});
    n.load(Json::array({route_json({{4, 0, 0}, {-4, 0, 0}}), Json{{"name", "Stray"}},
                        npc_json("N", 0, 0, {{"waypointGroup", "/Route#WaypointGroup"}})}));
    n.run(0.5);
    AI& ai = n.ai("N");
    ASSERT_EQ(ai.state(), NPCState::Patrol);
    // This object exists in the scene but is not in the group's list, so the patrol has no index
    // to continue from.
    ai.curWayPoint = Ref<Object>(&n.at("/Stray"));
    n.run(0.5);
    EXPECT_NE(ai.state(), NPCState::Patrol);
    n.run(8);
    EXPECT_EQ(ai.state(), NPCState::Watch) << "back at its guard position";
}

TEST(NpcFollow, RunsFarWalksNearHaltsClose) {
    NpcWorld n;
    n.put_player({0, 0, 10});
    // Walking and running get clearly different speeds, so speedAmt alone tells which one is in
    // use.
    n.load(Json::array(
        {npc_json("F", 0, 0, {{"followPlayer", true}, {"walkSpeed", 0.5}, {"runSpeed", 2}})}));
    AI& ai = n.ai("F");
    Object& f = n.at("/F");
    n.run(1);
    EXPECT_EQ(ai.state(), NPCState::Follow);
    EXPECT_EQ(ai.speedAmt, 2.f) << "more than twice the arrival distance away: run";
    // Between one and two arrival distances the follower keeps running for 2 s, then walks.
    std::vector<float> speeds;
    for (int i = 0; i < 60 * 4; ++i) {
        // Moves the player along in each frame, so the gap stays at 4 m however far the follower
        // gets.
        n.put_player(f.position() + Vec3{0, 0, 4});
        n.host().frame();
        // One sample every half second, eight in all: the first at 0.5 s lies within the 2 s of
        // running on, the last at 4 s well after them.
        if (i % 30 == 29) speeds.push_back(ai.speedAmt);
    }
    EXPECT_EQ(speeds.front(), 2.f);
    EXPECT_EQ(speeds.back(), 0.5f);
    n.put_player(f.position() + Vec3{0, 0, 1});
    n.run(0.5);
    EXPECT_EQ(ai.speedAmt, 0.f);
    EXPECT_TRUE(ai.agent->is_stopped());
}

TEST(NpcTravel, NoMoveDuringAShotNorForTwoSecondsAfter) {
    NpcWorld n;
    n.put_player({15, 0, -15});
    n.load(Json::array({npc_json("N", 0, 0, {{"walkSpeed", 2}})}));
    AI& ai = n.ai("N");
    n.run(0.5);
    // Stands for a shot under way: the order to travel must then leave the agent's destination as
    // it was.
    ai.attackFinished = false;
    const Vec3 before = ai.agent->destination();
    ai.TravelToPoint({8, 0, 8});
    EXPECT_EQ(ai.agent->destination(), before);
    ai.attackFinished = true;

    ai.attackTime = float(n.host().time()) + 2;
    // Gives the NPC a guard position 8 m away to return to, so that standing still shows it is
    // being held back and not that it has nowhere to go.
    ai.startPosition = {0, 0, 8};
    n.run(1.5);
    EXPECT_LT(distance(n.at("/N").position(), Vec3{0, 0, 0}), 0.1f) << "busy: stays put";
    // Brings the wait to 3.5 s, past the two seconds, so the NPC must have set off by now.
    n.run(2);
    EXPECT_GT(distance(n.at("/N").position(), Vec3{0, 0, 0}), 1.f);
}

TEST(NpcCommand, HalfASecondBetweenCommandsAndTheJokeOnThe34thUse) {
    NpcWorld n;
    n.put_player({0, 0, 2});
    n.load(Json::array({npc_json("A", 0, 0,
                                 {{"followOnUse", true},
                                  {"jokeFx", "joke"},
                                  {"followFx1", "follow"},
                                  {"stayFx1", "stay"}})}));
    AI& ai = n.ai("A");
    n.run(1);
    auto jokes = [&] {
        int k = 0;
        // Counts over everything played so far, so the result stays at 1 if the joke is played
        // once and never again.
        for (const PlayedSound& s : n.host().service<AudioService>().played())
            if (s.clip == "joke") ++k;
        return k;
    };
    // The uses come 0.1 s apart, faster than the half second between accepted commands, yet each
    // one counts towards the 34.
    for (int use = 1; use <= 34; ++use) {
        ai.CommandNPC();
        EXPECT_EQ(jokes(), use == 34 ? 1 : 0) << use;
        n.run(0.1);
    }

    // Lets the half second since the last accepted use run out, so that the next command is sure
    // to count.
    n.run(1);
    const bool following = ai.followPlayer;
    ai.CommandNPC();
    EXPECT_NE(ai.followPlayer, following);
    n.run(0.3);
    ai.CommandNPC();
    EXPECT_NE(ai.followPlayer, following) << "too soon: no toggle";
    n.run(0.3);
    // Only 0.3 s after the refused command but 0.6 s after the accepted one: a refused command
    // does not start the half second again.
    ai.CommandNPC();
    EXPECT_EQ(ai.followPlayer, following) << "more than 0.5 s after the last accepted one";
}

TEST(NpcBody, ModelYawMovesAtMost180DegreesASecondThroughZero) {
    NpcWorld n;
    n.put_player({15, 0, -15});
    // Both yaws are the same, so the target is 170 whether the NPC counts as moving or not.
    n.load(Json::array({npc_json("N", 0, 0, {{"idleYaw", 170}, {"movingYaw", 170}})}));
    AI& ai = n.ai("N");
    n.run(0.5);
    // The short way to 170 would be 20 degrees through 180. The yaw instead runs up through 0, and
    // 60 frames of 3 degrees take it from -170 to 10.
    ai.yawAmt = -170;
    float last = ai.yawAmt;
    float max_step = 0;
    for (int i = 0; i < 60; ++i) {
        n.host().frame();
        max_step = std::max(max_step, std::abs(ai.yawAmt - last));
        last = ai.yawAmt;
    }
    // 180 degrees a second at 60 frames a second is 3 degrees a frame; the small extra allows for
    // float rounding.
    EXPECT_LE(max_step, 3.0f + 1e-4f);
    EXPECT_NEAR(ai.yawAmt, 10, 0.1f) << "-170 towards 170 passes through 0";
    // The model itself must have turned, not just the number in the brain.
    EXPECT_NEAR(n.at("/N/Model").local_euler().y, 10, 0.1f);
}

}  // namespace
}  // namespace gw::test
