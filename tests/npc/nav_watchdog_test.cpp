// The stuck-agent watchdog on NPCs: an agent knocked off the mesh mid-travel comes back and
// arrives; agents that stand on purpose are never touched.
#include "npc_world.hpp"
#include "platform/nav/nav_mesh_service.hpp"

namespace gw::test {
namespace {

int watchdog_lines(NpcWorld& n) {
    int k = 0;
    for (const LogLine& l : n.host().log().lines())
        if (l.level == LogLevel::Warning && l.text.starts_with("nav watchdog: ")) ++k;
    return k;
}

TEST(NavWatchdog, AnAgentKnockedOffTheMeshComesBackAndArrives) {
    NpcWorld n;
    n.put_player({-15, 0, -15});
    n.load(Json::array({npc_json("N", 0, 0, {{"walkSpeed", 2}})}));
    n.run(1);
    AI& ai = n.ai("N");
    ai.GoToPosition({15, 0, 10}, true);
    n.run(1);
    Object& npc = n.at("/N");
    ASSERT_GT(distance(npc.position(), Vec3{0, 0, 0}), 1.f) << "under way";
    // Off the edge of the floor, within the watchdog's reach.
    npc.set_position({21.5f, 0, npc.position().z});
    n.run(2);
    EXPECT_FALSE(ai.agent->is_on_nav_mesh());
    n.run(5);
    EXPECT_EQ(n.log_count("planning again"), 2) << "first a new plan, then the way back";
    EXPECT_EQ(n.log_count("put back on the mesh"), 1);
    // The line names the agent by its path and says how long it was stuck.
    int exact = 0;
    for (const LogLine& l : n.host().log().lines())
        exact += l.text.starts_with("nav watchdog: '/N' stuck for ") &&
                 l.text.ends_with(" s: put back on the mesh and planning again");
    EXPECT_EQ(exact, 1);
    EXPECT_TRUE(ai.agent->is_on_nav_mesh());
    n.run(10);
    EXPECT_LT(distance(npc.position(), Vec3{15, 0, 10}), 2.6f) << "arrived";
    EXPECT_EQ(n.host().service<NavMeshService>().watchdog().warps(), 1);
}

TEST(NavWatchdog, HaltedAndShootingNpcsAreNeverTouched) {
    NpcWorld n;
    n.put_player({0.3f, 0, 6});
    n.load(Json::array({npc_json("Shooter", 0, 0, {{"factionNum", 2}, {"shootRange", 10}}),
                        npc_json("Guard", -6, 1.5f, {{"factionNum", 1}})}));
    n.run(15);
    EXPECT_GE(n.at("/Shooter").get_component<NPCAttack>()->shotsFired, 3);
    EXPECT_EQ(watchdog_lines(n), 0);
}

TEST(NavWatchdog, ASceneCanSwitchItOffPerAgent) {
    NpcWorld n;
    n.put_player({-15, 0, -15});
    n.load(Json::array({npc_json("N", 0, 0)}));
    n.at("/N").get_component<NavMeshAgent>()->set_watchdog(false);
    n.run(1);
    n.ai("N").GoToPosition({15, 0, 10}, true);
    n.run(1);
    n.at("/N").set_position({21.5f, 0, 2});
    n.run(10);
    EXPECT_EQ(watchdog_lines(n), 0);
    EXPECT_FALSE(n.ai("N").agent->is_on_nav_mesh());
}

}  // namespace
}  // namespace gw::test
