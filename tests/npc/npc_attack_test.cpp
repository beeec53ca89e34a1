// The attack loop, shots and turns of the NPC brain, and the mended freezes.
#include <set>

#include "npc_world.hpp"

namespace gw::test {
namespace {

// A raider at the origin facing +z and the player in front of it at `z`.
struct Fight {
    NpcWorld n;
    AI* ai = nullptr;
    // The raider is appended to extra, so walls and other objects arrive in the same load. The
    // faction is forced to 2, while shootRange is 8 only if the case does not give its own. The
    // player stands 0.3 m off the axis, so facing it takes a small turn.
    explicit Fight(float z, Json fields = Json::object(), Json extra = Json::array()) {
        n.put_player({0.3f, 0, z});
        fields["factionNum"] = 2;
        if (!fields.contains("shootRange")) fields["shootRange"] = 8;
        extra.push_back(npc_json("R", 0, 0, fields));
        n.load(extra);
        ai = &n.ai("R");
    }
    NPCAttack& attack() { return *n.at("/R").get_component<NPCAttack>(); }
    float gap() { return distance(n.at("/R").position(), n.player().position()); }
};

TEST(NpcAttack, NothingInTheFirstSecondAfterTheSceneLoads) {
    Fight f(5);
    // Clears the NPC's own routines so that the attack loop started below is the only one that
    // could shoot.
    f.ai->stop_all_routines();
    f.ai->spawnTime = -10;  // sensing itself would allow it
    f.ai->target = Ref<Object>(&f.n.player());
    f.ai->start_routine(f.ai->AttackTarget());
    f.n.run(0.9);
    EXPECT_EQ(f.attack().shotsFired, 0);
    EXPECT_FALSE(f.ai->targetVisible);
}

TEST(NpcAttack, ChasesFarTargetsAndStopsTurnsAndShootsNearOnes) {
    {
        Fight far(16);
        // From 16 m, twice the shooting range of 8, it has to close in first; the other fight
        // starts inside the range at 5 m.
        far.n.run(3);
        EXPECT_EQ(far.ai->state(), NPCState::Attack);
        EXPECT_LT(far.gap(), 14.f) << "chased at a run";
    }
    Fight near(5);
    near.n.run(1.5);
    // Taken after 1.5 s, once the approach is over, so the next check measures only drift while
    // shooting.
    const Vec3 at = near.n.at("/R").position();
    near.n.run(3);
    EXPECT_LT(distance(near.n.at("/R").position(), at), 0.3f) << "stands to shoot";
    EXPECT_GE(near.attack().shotsFired, 1);
    EXPECT_LT(near.n.fps().hitPoints, 100.f) << "the shot reached the player";
    // The player is 0.3 m to the side at 5 m, and atan(0.3 / 5) is 3.43 degrees.
    EXPECT_LE(delta_angle(near.n.at("/R").euler().y, 3.43f), 3.f) << "turned to face the player";
}

TEST(NpcAttack, ALostTargetIsSearchedForSixSecondsThenDropped) {
    Fight f(5, Json::object(),
            Json::array({NpcWorld::wall("Wall", {0, 1, 8}, {40, 3, 0.4f}, true)}));
    f.n.run(2.5);
    ASSERT_EQ(f.ai->target.get(), &f.n.player());
    // Out of sight behind the wall.
    f.n.put_player({0, 0, 12});
    f.n.run(1);
    EXPECT_EQ(f.ai->state(), NPCState::Search);
    EXPECT_EQ(f.ai->target.get(), &f.n.player());
    f.n.walker().set_enabled(false);  // the player stays behind the wall
    f.n.put_player({0, 0, 12});
    // Five seconds after the player vanished, so still within the six; the 2.5 s further down
    // bring it to 7.5.
    f.n.run(4);
    EXPECT_EQ(f.ai->state(), NPCState::Search) << "still searching";
    f.n.run(2.5);
    EXPECT_FALSE(f.ai->heardPlayer);
    EXPECT_NE(f.ai->state(), NPCState::Search);
    EXPECT_NE(f.ai->state(), NPCState::Attack);
}

TEST(NpcAttack, LeavingTheAttackRangeEndsTheAttackAtOnce) {
    Fight f(5, {{"attackRange", 12}});
    f.n.run(2.5);
    ASSERT_EQ(f.ai->target.get(), &f.n.player());
    f.n.put_player({0, 0, 18});
    // The shot under way ends first (at most 1.45 s), then the next pass drops the target.
    f.n.run(1.8);
    // At most 1.8 s have passed, so the target cannot have been lost by the six-second search
    // running out.
    EXPECT_FALSE(f.ai->target.valid()) << "no six-second search";
    EXPECT_NE(f.ai->state(), NPCState::Search);
}

TEST(NpcAttack, AttackTriggersAreDrawnFromTheCount) {
    // With a count of 3 the names run from Attack to Attack2. With a count of 0, or with multiple
    // attacks off, only the plain Attack may appear.
    struct Case {
        bool multi;
        int counts;
        std::set<std::string> fired;
    } cases[] = {
        {true, 3, {"Attack", "Attack1", "Attack2"}}, {true, 0, {"Attack"}}, {false, 3, {"Attack"}}};
    for (const Case& c : cases) {
        Fight f(20, {{"HaveMultiAttacks", c.multi}, {"attackCounts", c.counts}});
        f.n.run(0.5);
        f.ai->stop_all_routines();
        Animator& anim = *f.n.at("/R/Model").get_component<Animator>();
        std::set<std::string> fired;
        // The trigger is drawn at random, so one shot proves little. If the three are equally
        // likely, 60 draws miss one of them with a chance of about 3 x (2/3)^60, less than one in
        // a billion.
        for (int i = 0; i < 60; ++i) {
            // The previous pass cut its shot short, which can leave this flag down; raising it
            // lets the next shot begin.
            f.ai->attackFinished = true;
            f.ai->stop_all_routines();
            // No frame runs before the triggers are read, so the shot must set its trigger as soon
            // as the routine starts.
            f.ai->start_routine(f.ai->Shoot());
            for (const char* t : {"Attack", "Attack1", "Attack2", "Attack3"})
                if (anim.has_parameter(t) && anim.get_bool(t)) {
                    fired.insert(t);
                    anim.reset_trigger(t);
                }
        }
        EXPECT_EQ(fired, c.fired) << c.counts;
        // Attack3 would be one past the highest draw, so it may show up neither as a trigger nor
        // in the log.
        EXPECT_EQ(f.n.log_count("Attack3"), 0);
    }
}

TEST(NpcAttack, ATurnStraightAlongAnAxisEndsAtOnce) {
    Fight f(20);
    f.n.run(0.5);
    f.ai->stop_all_routines();
    // The raider already faces +z, so there is nothing to turn and a single frame must end it. The
    // next target lies 45 degrees to the side and keeps it turning for longer than 0.2 s.
    f.ai->start_routine(f.ai->RotateTowards({0, 0, 10}, 10, 2, false));
    f.n.host().frame();
    EXPECT_FALSE(f.ai->turning);
    f.ai->start_routine(f.ai->RotateTowards({10, 0, 10}, 10, 2, false));
    f.n.run(0.2);
    EXPECT_TRUE(f.ai->turning);
    f.ai->GoToPosition({3, 0, 3}, true);
    f.n.run(0.05);
    EXPECT_FALSE(f.ai->turning) << "an ordered move cancels the turn";
    // The request to cancel must be taken back once the turn has ended, not left standing for a
    // later one.
    EXPECT_FALSE(f.ai->cancelRotate);
}

TEST(NpcMends, AReenabledNpcMovesTurnsAndShootsAgain) {
    for (const char* midway : {"shot", "turn"}) {
        Fight f(5);
        f.n.run(1.5);
        f.ai->stop_all_routines();
        if (std::string_view(midway) == "shot")
            f.ai->start_routine(f.ai->Shoot());
        else
            f.ai->start_routine(f.ai->RotateTowards({10, 0, 10}, 10, 2, false));
        f.n.run(0.1);
        f.ai->set_enabled(false);
        // Makes sure the case is a real one: disabling cut the routine off with its busy flag
        // still set.
        EXPECT_TRUE(!f.ai->attackFinished || f.ai->turning) << midway;
        const int shots = f.attack().shotsFired;
        f.ai->set_enabled(true);
        f.n.run(4);
        // New shots show that enabling the NPC again cleared the flag that was left behind.
        EXPECT_GT(f.attack().shotsFired, shots) << midway;
    }
}

TEST(NpcMends, AHunterWatchingDoesNotDoubleItsBodyRoutines) {
    Fight f(20);
    f.n.run(1);
    const std::size_t routines = f.ai->routine_count();
    f.ai->huntPlayer = true;  // the watch loop restarts the spawn
    f.n.run(2);
    // Footsteps, yaw, the attack loop (the watch loop ended).
    EXPECT_EQ(f.ai->routine_count(), routines);
    EXPECT_EQ(f.ai->state(), NPCState::Attack);
}

}  // namespace
}  // namespace gw::test
