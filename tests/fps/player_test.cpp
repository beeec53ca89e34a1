/*
 * Tests the player's hit points from blow to death. ApplyDamage does the arithmetic, calls the
 * damage hook and, when less than 1 point is left, calls the death hook, sends "Die" to the
 * components and turns the input off. The recorder in the fixture turns that sequence into lines,
 * so order and number of calls are compared at once. Healing, invulnerability, calls by name and
 * the limits applied at load are covered as well.
 */
#include "fps_fixture.hpp"

namespace gw::test {
namespace {

using Lines = std::vector<std::string>;

TEST(FPSPlayer, DamageRunsTheHooksAfterTheArithmeticAndDeathBeforeTheDieMessage) {
    struct Case {
        const char* what;
        float hp;
        float amount;
        float hp_after;
        Lines calls;
    };
    // The limit between life and death is 1, not 0: 5 - 4 leaves exactly 1 and the player lives, 5
    // - 4.01 leaves 0.99 and he dies. A blow of 0 still calls the damage hook, but a player
    // already below 1 gets no call at all.
    const Case cases[] = {
        {"a plain blow", 100, 30, 70, {"damage 70.00"}},
        {"down to exactly 1 lives", 5, 4, 1, {"damage 1.00"}},
        {"down to 0.99 dies", 5, 4.01f, 0.99f, {"damage 0.99", "died, input on", "probe Die"}},
        {"overkill stops at 0", 20, 500, 0, {"damage 0.00", "died, input on", "probe Die"}},
        {"already below 1: nothing", 0.5f, 10, 0, {}},
        {"a zero blow still reports", 40, 0, 40, {"damage 40.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because death and the recorded lines would carry over.
        FpsWorld w;
        w.load(kPlayer);
        w.record_player_hooks();
        FPSPlayer& p = w.player();
        p.hitPoints = c.hp;
        p.ApplyDamage(c.amount, {}, false);
        EXPECT_FLOAT_EQ(p.hitPoints, c.hp_after);
        EXPECT_EQ(w.calls(), c.calls);
        // The framework's own death handling ran after the hooks: input is off now.
        EXPECT_EQ(p.input_enabled(), c.hp_after >= 1);
    }
}

TEST(FPSPlayer, ADeadPlayerIsReportedOnceAndNotHealed) {
    FpsWorld w;
    w.load(kPlayer);
    w.record_player_hooks();
    FPSPlayer& p = w.player();
    Object& zombie = w.host.create_object("Zombie");
    p.ApplyDamage(150, &zombie, true);
    EXPECT_EQ(p.lastAttacker.get(), &zombie);
    EXPECT_TRUE(p.lastDamageMelee);
    // Neither this blow nor the healing may change anything after death, so the list below still
    // holds the lines of the first blow alone.
    p.ApplyDamage(10, {}, false);
    p.HealPlayer(20);
    EXPECT_EQ(p.hitPoints, 0);
    EXPECT_EQ(w.calls(), (Lines{"damage 0.00", "died, input on", "probe Die"}));
}

TEST(FPSPlayer, HealAddsAndClampsAtTheMaximum) {
    FpsWorld w;
    w.load(kPlayer);
    FPSPlayer& p = w.player();
    p.hitPoints = 50;
    p.HealPlayer(20);
    EXPECT_FLOAT_EQ(p.hitPoints, 70);
    // 70 + 45 would be 115; the result stops at the maximum of 100.
    p.HealPlayer(45);
    EXPECT_FLOAT_EQ(p.hitPoints, 100);
}

TEST(FPSPlayer, AnInvulnerablePlayerIgnoresTheBlowBeforeTheHooks) {
    FpsWorld w;
    w.load(kPlayer);
    w.record_player_hooks();
    FPSPlayer& p = w.player();
    p.invulnerable = true;
    p.ApplyDamage(1000, {}, false);
    EXPECT_EQ(p.hitPoints, 100);
    // Unlike a blow of 0, an ignored blow does not reach the damage hook.
    EXPECT_TRUE(w.calls().empty());
    EXPECT_TRUE(p.input_enabled());
}

TEST(FPSPlayer, TheDamageOperationIsCallableByName) {
    FpsWorld w;
    w.load(kPlayer);
    w.record_player_hooks();
    // The null stands for a blow without an attacker. 100 - 12.5 gives the 87.50 in the hook's
    // line, and healing by 5 then gives 92.5.
    ASSERT_TRUE(
        call_operation(w.registry, w.player(), "ApplyDamage", {12.5, nullptr, false}, w.host));
    EXPECT_EQ(w.calls(), Lines{"damage 87.50"});
    ASSERT_TRUE(call_operation(w.registry, w.player(), "HealPlayer", {5}, w.host));
    EXPECT_FLOAT_EQ(w.player().hitPoints, 92.5f);
}

TEST(FPSPlayer, DeathTurnsInputOffAndDropsTheView) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    FPSPlayer& p = w.player();
    const float yaw = w.look().yaw;
    p.ApplyDamage(100, {}, false);
    ASSERT_TRUE(p.dead());

    // Input keeps arriving after death, so the checks below show that the look, the walker and the
    // weapon ignore it, not that it was missing.
    w.input().hold({.move = Vec2{0, 1}, .look = Vec2{5, 5}, .fire = true});
    w.frames(60);  // a second: longer than the drop
    EXPECT_FALSE(w.look().enabled());
    EXPECT_EQ(w.look().yaw, yaw);
    EXPECT_NEAR(length(w.at("/Player").position()), 0, 1e-5f);  // no walking
    EXPECT_EQ(w.pistol().shotsFired, 0);                        // no shooting
    Object& view = w.at("/Player/PlayerCamera");
    EXPECT_NEAR(view.local_position().y, p.deadCameraHeight, 1e-4f);
    EXPECT_NEAR(to_euler(view.local_rotation()).z, 35, 0.1f);  // fallen on one side
}

TEST(FPSPlayer, HitPointsOutsideTheRangeAreClampedAtEnable) {
    FpsWorld w;
    w.load(R"([{"name": "P", "components": [
        {"type": "FPSPlayer", "hitPoints": 250, "maximumHitPoints": 100}]}])");
    // No frame has run: loading alone brings 250 down to the maximum.
    EXPECT_EQ(w.get<FPSPlayer>("/P").hitPoints, 100);
}

TEST(FPSPlayer, NegativeDurationsDoNotLoad) {
    FpsWorld w;
    // A negative duration is refused with an error, whereas hit points that are too high are
    // corrected.
    EXPECT_THROW(w.load(R"([{"name": "P", "components": [
        {"type": "FPSPlayer", "deathDropSeconds": -1}]}])"),
                 LoadError);
}

}  // namespace
}  // namespace gw::test
