// Sight and hearing of the NPC brain.
#include "npc_world.hpp"

namespace gw::test {
namespace {

// A faction-2 NPC at the origin facing +z, the player 10 m in front of it; the NPC's loops are
// stopped so that each test drives CanSeeTarget itself.
struct Sight : ::testing::Test {
    NpcWorld n;
    AI* ai = nullptr;
    void SetUp() override { open(Json::array()); }
    void open(Json extra, const Json& fields = {{"factionNum", 2}}) {
        n.put_player({0, 0, 10});
        extra.push_back(npc_json("N", 0, 0, fields));
        n.load(extra);
        n.run(1.5);
        ai = &n.ai("N");
        ai->stop_all_routines();
        reset();
    }
    void reset() {
        ai->target = Ref<Object>(&n.player());
        ai->targetEyeHeight = 0.5f;
        ai->targetVisible = false;
        ai->heardPlayer = false;
        ai->timeout = 0;
        ai->attackedTime = -16;
        ai->attackRangeAmt = ai->attackRange;
    }
};

TEST_F(Sight, TheFirstSecondAfterSpawningChangesNothing) {
    ai->spawnTime = static_cast<float>(n.host().time()) - 0.5f;
    ai->CanSeeTarget();
    EXPECT_FALSE(ai->targetVisible);
    ai->spawnTime = static_cast<float>(n.host().time()) - 1.01f;
    ai->CanSeeTarget();
    EXPECT_TRUE(ai->targetVisible);
}

TEST_F(Sight, HearingAShot) {
    struct Case {
        double shot_ago;
        bool silent;
        double drop_ago;
        bool heard;
    } cases[] = {{1.0, false, 10, true},
                 {2.1, false, 10, false},
                 {1.0, true, 10, false},
                 {1.0, false, 2.0, false},
                 {1.0, false, 3.0, true}};
    // Out of sight (behind a calm NPC): only the ears can tell.
    n.put_player({0, 0, -10});
    for (const Case& c : cases) {
        reset();
        const double t = n.host().time();
        n.gun().shootStartTime = t - c.shot_ago;
        n.gun().silentShots = c.silent;
        n.walker().dropTime = t - c.drop_ago;
        ai->target.reset();
        ai->CanSeeTarget();
        EXPECT_EQ(ai->heardPlayer, c.heard) << c.shot_ago << " " << c.silent << " " << c.drop_ago;
        if (c.heard) {
            EXPECT_EQ(ai->target.get(), &n.player());
            EXPECT_NEAR(ai->timeout, t + 6, 1e-3);
        }
    }
}

TEST_F(Sight, ExactlyAtTheAttackRangeIsSeenAHairFurtherIsNot) {
    ai->CanSeeTarget();
    ASSERT_TRUE(ai->targetVisible);
    const float d = ai->targetDistance;
    ai->attackRangeAmt = d;
    ai->CanSeeTarget();
    EXPECT_TRUE(ai->targetVisible);
    ai->attackRangeAmt = std::nextafter(d, 0.f);
    ai->CanSeeTarget();
    EXPECT_FALSE(ai->targetVisible);
    EXPECT_TRUE(ai->sightBlocked);
}

TEST_F(Sight, APlayerBehindACalmNpcIsNotSeen) {
    n.put_player({0, 0, -10});
    struct Case {
        const char* what;
        std::function<void(Sight&)> set;
        bool seen;
    } cases[] = {
        {"calm", [](Sight&) {}, false},
        {"hurt", [](Sight& s) { s.ai->attackedTime = float(s.n.host().time()) - 1; }, true},
        {"searching", [](Sight& s) { s.ai->timeout = float(s.n.host().time()) + 3; }, true},
        {"sprinting", [](Sight& s) { s.n.walker().sprintActive = true; }, true}};
    for (const Case& c : cases) {
        reset();
        n.walker().sprintActive = false;
        c.set(*this);
        ai->CanSeeTarget();
        EXPECT_EQ(ai->targetVisible, c.seen) << c.what;
        EXPECT_EQ(ai->playerIsBehind, !c.seen) << c.what;
    }
}

TEST_F(Sight, AnUnhurtAllyNeverTurnsOnThePlayer) {
    ai->factionNum = 1;
    ai->target.reset();
    n.gun().shootStartTime = n.host().time();  // even a shot next to it
    n.run(3);
    ai->CanSeeTarget();
    EXPECT_FALSE(ai->heardPlayer);
    EXPECT_FALSE(ai->target.valid());
    // Nor through the registry.
    n.at("/NPC Manager")
        .get_component<NPCRegistry>()
        ->FindClosestTarget(n.at("/N"), *ai, n.at("/N").position(), 30, 1);
    EXPECT_FALSE(ai->target.valid());
    // Once the player hurt it, the player tests run.
    ai->playerAttacked = true;
    n.gun().shootStartTime = n.host().time();
    ai->CanSeeTarget();
    EXPECT_TRUE(ai->heardPlayer);
}

struct Walls : Sight {
    void SetUp() override {}
};

TEST_F(Walls, AWallBeforeTheTargetBlocksOneBehindItDoesNot) {
    open(Json::array({NpcWorld::wall("Before", {0, 1, 5}, {4, 3, 0.3f}),
                      NpcWorld::wall("Behind", {0, 1, 14}, {4, 3, 0.3f})}));
    ai->CanSeeTarget();
    EXPECT_FALSE(ai->targetVisible);
    EXPECT_TRUE(ai->sightBlocked);
    n.at("/Before").set_active(false);
    ai->CanSeeTarget();
    EXPECT_TRUE(ai->targetVisible);
    EXPECT_GE(ai->hit_count(), 1) << "the player's body is on the ray";
}

TEST_F(Walls, AnNpcTargetFiringBehindAWallIsHeard) {
    open(Json::array({NpcWorld::wall("Wall", {5, 1, 0}, {0.3f, 3, 4}),
                      npc_json("Other", 10, 0, {{"factionNum", 1}})}));
    AI& other = n.ai("Other");
    other.stop_all_routines();
    ai->aim_at_npc(other, true);
    ai->CanSeeTarget();
    EXPECT_FALSE(ai->targetVisible);
    EXPECT_FALSE(ai->heardTarget);
    other.attackTime = float(n.host().time()) + 1.5f;
    ai->CanSeeTarget();
    EXPECT_TRUE(ai->heardTarget);
    EXPECT_NEAR(ai->timeout, n.host().time() + 6, 1e-3);
}

TEST_F(Sight, TheLeanPointReplacesTheBodyOnlyForAWaryNpc) {
    n.walker().leanAmt = 0.8f;
    Object* lean = n.walker().leanPoint.get();
    ai->CanSeeTarget();
    EXPECT_EQ(ai->target.get(), &n.player()) << "calm: stays on the body";
    ai->attackedTime = float(n.host().time());
    ai->CanSeeTarget();
    EXPECT_EQ(ai->target.get(), lean);
    EXPECT_TRUE(ai->targetVisible) << "the lean collider stands for the lean point";
    EXPECT_TRUE(ai->pursueTarget);
    n.walker().leanAmt = 0;
    ai->CanSeeTarget();
    EXPECT_EQ(ai->target.get(), &n.player());
}

}  // namespace
}  // namespace gw::test
