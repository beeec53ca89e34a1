/*
 * Checks how damage travels between the player, the zombies and the level through the hooks kept
 * for each host. A blow to the player goes through ApplyDamage, which calls the health hook and,
 * on a death, the death hook after it; the level shows both in its health bar and its game over. A
 * shot goes the other way: a ray is traced, and its hits are passed to the installed weapon hit
 * checks. Most tests open a MutentWorld first, because opening it brings up the level that these
 * hooks report to.
 */
#include <gtest/gtest.h>

// Before anything else that reads the navigation headers.
#include "mutent_world.hpp"

#include <string>
#include <vector>

#include "level/head.hpp"
#include "mutent_world.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace gw {
namespace {

using test::MutentWorld;

// Wraps the installed player hooks to see which ran, in which order.
std::vector<std::string>& record_player_hooks(Host& host) {
    // Static, so the returned reference and the hooks that write to it stay good after this
    // function ends. It is shared by all callers, hence the clear at each call.
    static std::vector<std::string> calls;
    calls.clear();
    FpsHooks& hooks = fps_hooks(host);
    // Copies of the installed hooks, taken before they are replaced. The wrappers call them, so
    // the level still reacts as it would without the recording.
    auto health = hooks.after_player_damage;
    auto died = hooks.player_died;
    hooks.after_player_damage = [health](FPSPlayer& p) {
        calls.push_back("ChangeHealth");
        health(p);
    };
    hooks.player_died = [died](FPSPlayer& p) {
        calls.push_back("PlayerDie");
        died(p);
    };
    return calls;
}

TEST(DamageHooks, ABlowReportsTheHealthAndADeathReportsTheDeathAfterIt) {
    const struct {
        float from, amount;
        std::vector<std::string> calls;
    } cases[] = {{5.f, 4.f, {"ChangeHealth"}},
                 {5.f, 4.01f, {"ChangeHealth", "PlayerDie"}},
                 {0.5f, 3.f, {}},
                 {100.f, 10.f, {"ChangeHealth"}}};
    // A player dies with less than one point left: 5 - 4 = 1 lives, 5 - 4.01 = 0.99 dies. One
    // already at 0.5 takes no further blow, so neither hook runs.
    for (const auto& c : cases) {
        MutentWorld g;
        LevelManager& lm = g.open();
        // Comes after open, so that the level's own hooks are the ones being wrapped.
        std::vector<std::string>& calls = record_player_hooks(g.host());
        FPSPlayer& player = g.player();
        player.hitPoints = c.from;
        player.ApplyDamage(c.amount, {}, false);
        EXPECT_EQ(calls, c.calls) << c.from << " - " << c.amount;
        const bool died = c.calls.size() == 2;
        EXPECT_EQ(g.shown("/Hud/GameOver"), died) << "the level's game over";
        // Without a hook call the level was told no health, so there is nothing to compare.
        if (!c.calls.empty()) {
            EXPECT_FLOAT_EQ(lm.last_health(), player.hitPoints) << "the health bar started";
        }
    }
}

TEST(DamageHooks, AZombieBlowReachesTheLevelsHealthBar) {
    MutentWorld g;
    LevelManager& lm = g.open();
    Mutent& m = g.spawn();
    m.Attack();
    EXPECT_FLOAT_EQ(g.player().hitPoints, 100.f - static_cast<float>(m.damageAmt));
    EXPECT_FLOAT_EQ(lm.last_health(), g.player().hitPoints);
    EXPECT_EQ(g.player().lastAttacker.get(), nullptr) << "no attacker";
    EXPECT_FALSE(g.player().lastDamageMelee);
}

TEST(DamageHooks, ASceneWithoutALevelRunTakesBlowsQuietly) {
    test::TestWorld w(test::register_level_world_types);
    // The hooks are installed by hand here, and the scene holds only a player, so they have to
    // cope with finding no level.
    install_damage_hooks(w.host);
    w.load(R"([{"name": "Player", "tag": "Player", "components": [{"type": "FPSPlayer"}]}])");
    FPSPlayer& p = w.get<FPSPlayer>("/Player");
    p.ApplyDamage(150, {}, false);
    // The health stops at exactly zero and does not go below it.
    EXPECT_EQ(p.hitPoints, 0.f);
    EXPECT_FALSE(p.input_enabled()) << "the framework's own death handling ran";
}

// One shot from the side at eye height through the zombie.
std::size_t shoot(MutentWorld& g, const Mutent& m, float height, int damage) {
    const Vec3 at = m.object().position();
    RaycastHit hits[kMaxShotHits];
    // Starts 5 units to the side of the zombie at the given height above its position, and runs 50
    // units along x, right through it.
    const std::size_t n =
        trace_shot(g.host().service<PhysicsWorld>(), at + Vec3{-5, height, 0}, {1, 0, 0}, 50, hits);
    // Only the first n places of the array were filled, so the span ends there.
    apply_shot_hits(g.host(), std::span<const RaycastHit>(hits, n), damage);
    return n;
}

TEST(WeaponHitChecks, AShotHitsBodyAndHeadEachThroughItsOwnCheck) {
    const struct {
        const char* what;
        float height;
        bool head;
    } cases[] = {{"a shot at the chest", 1.0f, false}, {"a shot at the head", 1.6f, true}};
    for (const auto& c : cases) {
        MutentWorld g;
        LevelManager& lm = g.open();
        Mutent& m = g.spawn();
        // The ray is traced in the physics world and not against the objects, so a frame runs
        // between the spawn and the shot.
        g.host().frame();
        EXPECT_GE(shoot(g, m, c.height, 7), 1u) << c.what;
        EXPECT_TRUE(m.is_dead()) << c.what;
        EXPECT_EQ(lm.total_zombie_killed(), 1) << c.what << ": the body takes one kill";
        EXPECT_EQ(g.shown("/Hud/Skull"), c.head) << c.what;
    }
}

TEST(WeaponHitChecks, TheHeadAloneKillsThroughItsZombie) {
    MutentWorld g;
    LevelManager& lm = g.open();
    Mutent& m = g.spawn();
    Head& head = *m.object().get_component_in_children<Head>();
    // Calls the checks on the head object directly, without a ray, so no body hit can account for
    // the kill.
    fps_hooks(g.host()).run_weapon_hit_checks(head.object(), 4, head.object().position());
    EXPECT_TRUE(m.is_dead());
    EXPECT_EQ(lm.total_zombie_killed(), 1);
    EXPECT_TRUE(g.shown("/Hud/Skull"));
}

TEST(WeaponHitChecks, AZombieOffTheDamageableLayerTakesNoDamage) {
    MutentWorld g;
    g.open();
    Mutent& m = g.spawn();
    m.object().set_layer(0);
    // The head is an object of its own with its own layer, so moving the body alone would leave it
    // open to damage.
    m.object().get_component_in_children<Head>()->object().set_layer(0);
    g.host().frame();
    // Makes sure that the shot did not simply miss; the zombie then lives because of its layer.
    EXPECT_GE(shoot(g, m, 1.0f, 50), 1u) << "the ray meets the zombie";
    EXPECT_FALSE(m.is_dead());
}

TEST(WeaponHitChecks, AreInstalledOnceInTheirOrder) {
    MutentWorld g;
    install_damage_hooks(g.host());  // again: replaced in place
    const FpsHooks& hooks = fps_hooks(g.host());
    // Had the second install added its checks to the first, there would be 8.
    ASSERT_EQ(hooks.weapon_hit_checks.size(), 4u);
    EXPECT_EQ(hooks.weapon_hit_checks[0].name, "Mutent");
    EXPECT_EQ(hooks.weapon_hit_checks[1].name, "Head");
    EXPECT_EQ(hooks.weapon_hit_checks[2].name, "TutorialMutent");
    EXPECT_EQ(hooks.weapon_hit_checks[3].name, "NPC");
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

TEST(AimTargets, ALivingNpcKeepsTheShotThatHitsItAndNeverDrawsOne) {
    MutentWorld g;
    g.open();
    Object& npc = g.host().create_object("Ally");
    npc.set_layer(13);
    // The arm has no CharacterDamage of its own, so its answer has to come from the parent.
    Object& arm = g.host().create_object("Arm", &npc);
    auto& damage = npc.add_component<CharacterDamage>();
    const FpsHooks& hooks = fps_hooks(g.host());
    EXPECT_EQ(hooks.aim_target(npc), AimTarget::Part);
    EXPECT_EQ(hooks.aim_target(arm), AimTarget::Part) << "a collider on a child is the NPC too";
    // Nothing but this flag changes, and the same object stops being a target.
    damage.dead = true;
    EXPECT_EQ(hooks.aim_target(npc), AimTarget::None);
}

}  // namespace
}  // namespace gw
