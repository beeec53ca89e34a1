/*
 * Runs zombies through their life in a small test level: enabling, patrol, chase, attack, damage
 * and death, then checks the templates, the trigger volumes and the blood effect they depend on.
 * Each test builds its own MutentWorld, may still add objects to `level`, and calls open() before
 * it spawns, since the zombie takes its values from the level's LevelManager when it is enabled.
 * Behaviour is driven either by host frames, which run physics, navigation and animation together,
 * or by direct calls and animator steps where a single effect has to be isolated. Results are read
 * from the zombie's flags, its agent and animator, the player's hit points and the manager's
 * counters.
 */
#include <gtest/gtest.h>

// Before anything else that reads the navigation headers.
#include "mutent_world.hpp"

#include <set>
#include <string>
#include <vector>

#include "level/animation_events.hpp"
#include "level/head.hpp"
#include "level/player_detection.hpp"
#include "level/trriger_events.hpp"
#include "mutent_world.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {
namespace {

using test::EnableCounter;
using test::kPlayerFar;
using test::MutentWorld;

// Counts the AnimationEvents components on the object that carries the animator, where clip events
// arrive. The tests expect exactly one: with a second, the same clip event could be passed on
// twice and one blow would hurt twice.
int relays(const Mutent& m) {
    std::vector<AnimationEvents*> found;
    m.animator()->object().get_components(found);
    return static_cast<int>(found.size());
}

// ---------------------------------------------------------------------------------------------
// Enabling

TEST(MutentEnable, TakesItsDamageFromTheLevelWithinTenToThirty) {
    // The base is clamped to 10..30: 5 and the negative -3 rise to 10, 40 drops to 30, 14 passes
    // unchanged, and 10 and 30 test the bounds themselves.
    const struct {
        int base, damage;
    } cases[] = {{5, 10}, {10, 10}, {14, 14}, {30, 30}, {40, 30}, {-3, 10}};
    for (const auto& c : cases) {
        MutentWorld g;
        LevelManager& lm = g.open();
        // Set before the spawn, because the zombie copies damage and speed while it is being
        // enabled.
        lm.currentdamageAmt = c.base;
        lm.zombieSpeed = 2.5f;
        Mutent& m = g.spawn();
        EXPECT_EQ(m.damageAmt, c.damage) << "base " << c.base;
        EXPECT_EQ(m.current_health(), 1);
        EXPECT_FALSE(m.is_dead());
        ASSERT_NE(m.agent(), nullptr);
        // 2.5 has an exact binary form, so a plain equality is enough here.
        EXPECT_EQ(m.agent()->speed(), 2.5f);
        EXPECT_FALSE(m.agent()->auto_braking());
        EXPECT_TRUE(m.animator()->current_state_info().is_name("Idle"));
        // The attack is drawn at random, so only its range 0..2 can be checked.
        EXPECT_GE(m.attack_count(), 0);
        EXPECT_LE(m.attack_count(), 2);
    }
}

TEST(MutentEnable, StandsOnARandomWaypointAndHeadsForTheNextOne) {
    MutentWorld g;
    g.open();
    std::set<int> starts;
    // Twelve spawns in one world make a false alarm in the last check unlikely: if three waypoints
    // are drawn evenly, all twelve land on the same one about once in 177,000 runs.
    for (int i = 0; i < 12; ++i) {
        Mutent& m = g.spawn();
        const int at = g.waypoint_at(m.object().position());
        ASSERT_GE(at, 0) << "zombie " << i << " is not on a waypoint";
        starts.insert(at);
        // destPoint is the index handed out next, so it is already one past the starting point and
        // wraps: a zombie that starts on waypoint 2 has destPoint 0.
        EXPECT_EQ(m.destPoint, (at + 1) % 3) << "its own point was handed out first";
        EXPECT_TRUE(m.particle->active_self());
        EXPECT_EQ(relays(m), 1);
    }
    EXPECT_GT(starts.size(), 1u) << "the waypoint is drawn, not fixed";
}

TEST(MutentEnable, EveryRevivalResetsButKeepsOneRelayAndOneHitPerBlow) {
    MutentWorld g;
    LevelManager& lm = g.open();
    FPSPlayer& player = g.player();
    Mutent& m = g.spawn();
    const int damage = m.damageAmt;
    // Each pass kills the zombie, switches its object off and on again, and expects everything
    // that death turned off to be back. Three passes show whether anything piles up from one
    // revival to the next.
    for (int revival = 0; revival < 3; ++revival) {
        m.TakeDamage(1, m.object().position());
        ASSERT_TRUE(m.is_dead());
        m.object().set_active(false);
        // Raised while the object is off, so that only a fresh read on enabling can pick it up.
        // Over three passes the base grows by 9.
        lm.currentdamageAmt += 3;
        m.object().set_active(true);
        EXPECT_FALSE(m.is_dead());
        EXPECT_EQ(m.current_health(), 1);
        EXPECT_TRUE(m.agent()->enabled());
        EXPECT_TRUE(m.object().get_component<CapsuleCollider>()->enabled());
        EXPECT_TRUE(m.object().get_component<SphereCollider>()->enabled());
        EXPECT_TRUE(m.particle->active_self());
        EXPECT_EQ(relays(m), 1) << "after revival " << revival + 1;
    }
    // This can hold only if the damage starts below the cap of 30; at the cap a higher base would
    // change nothing.
    EXPECT_GT(m.damageAmt, damage) << "the damage base at the revival counts";

    // One pass of the first attack clip: its event at the blow deals the damage once.
    const float before = player.hitPoints;
    // The animator is stepped by hand and no host frame runs, so the only thing that can hurt the
    // player is the clip's own event. If each enabling had added a relay, there would be four by
    // now and the loss would be four times damageAmt.
    Animator& body = *m.animator();
    body.set_bool("Attack_0", true);
    ASSERT_TRUE(body.play("Attack_0"));
    // Stops just short of the clip's full length, so that the blow is passed but the clip does not
    // start over and strike again.
    body.step(body.current_state_info().length * 0.99);
    EXPECT_FLOAT_EQ(player.hitPoints, before - static_cast<float>(m.damageAmt));
}

TEST(MutentEnable, AfterTheWinItSwitchesItselfOffOnItsFirstFrame) {
    MutentWorld g;
    LevelManager& lm = g.open();
    lm.isLevelClaar = true;
    Mutent& m = g.spawn();
    // Still active straight after the spawn: the zombie does not switch itself off while it is
    // being enabled, but in the frame that follows.
    EXPECT_TRUE(m.object().active_self());
    g.host().frame();
    EXPECT_FALSE(m.object().active_self());
}

// ---------------------------------------------------------------------------------------------
// Patrol, chase, attack

TEST(MutentMoves, PatrolsTheWaypointsInIndexOrder) {
    MutentWorld g;
    g.open();
    Mutent& m = g.spawn();
    std::vector<int> handed;  // waypoint index of each new destination
    Vec3 last = m.last_pos();
    // Ends after five new destinations, or after 1500 frames so that a stuck zombie fails the test
    // instead of hanging it.
    for (int f = 0; f < 60 * 25 && handed.size() < 5; ++f) {
        g.host().frame();
        // A new destination is recognised by last_pos changing; the small tolerance keeps rounding
        // from counting as a change.
        if (distance(m.last_pos(), last) > 1e-3f) {
            last = m.last_pos();
            // waypoint_at gives -1 for a place that is no waypoint. In any entry after the first
            // that fails the order check below, since (previous + 1) % 3 is never negative.
            handed.push_back(g.waypoint_at(last));
        }
    }
    ASSERT_EQ(handed.size(), 5u) << "the zombie stopped handing out waypoints";
    // Compares neighbours only, because the starting waypoint is random: 2, 0, 1, 2, 0 is as good
    // as 0, 1, 2, 0, 1.
    for (std::size_t i = 1; i < handed.size(); ++i)
        EXPECT_EQ(handed[i], (handed[i - 1] + 1) % 3) << "step " << i;
    EXPECT_FALSE(m.isPlayerInRange) << "the player stands far off";
}

TEST(MutentMoves, ChasesWhenNoticedStopsAndAttacksInRangeAndFacesThePlayer) {
    MutentWorld g;
    g.open();
    Mutent& m = g.spawn();
    g.host().frame();
    // Read after the first frame, in which the zombie may already have moved, so that the offset
    // below is measured from where it really stands.
    const Vec3 z = m.object().position();
    const Vec3 p = z + Vec3{6, 0, 0};  // inside the 10 m notice volume, outside the 1.2 m sphere
    g.put_player(p);
    g.host().run_frames(2);
    ASSERT_TRUE(m.isPlayerInRange);
    EXPECT_FALSE(m.isPlayerInAttackRange);
    EXPECT_EQ(m.last_pos(), p) << "the chase hands the agent the player's position";
    EXPECT_FALSE(m.agent()->is_stopped());

    // The player stands still while the zombie walks up; the limit of 300 frames turns a chase
    // that never arrives into a failure.
    for (int f = 0; f < 60 * 5 && !m.isPlayerInAttackRange; ++f)
        g.host().frame();
    ASSERT_TRUE(m.isPlayerInAttackRange) << "the zombie never reached the player";
    // The flag is set by the trigger callback. One more frame lets the zombie's own update act on
    // it by stopping the agent and choosing the animation.
    g.host().frame();
    EXPECT_TRUE(m.agent()->is_stopped());
    Animator& body = *m.animator();
    // The animator's bool and its state share one name, built from the drawn number: attack 2 uses
    // "Attack_2" for both.
    const std::string attack = "Attack_" + std::to_string(m.attack_count());
    EXPECT_TRUE(body.get_bool(attack));
    EXPECT_FALSE(body.get_bool("walking"));
    // Turned about y only, towards the player.
    const Vec3 to = p - m.object().position();
    const Vec3 fwd = m.object().forward();
    EXPECT_NEAR(fwd.y, 0.f, 1e-4f);
    // The height difference is dropped before comparing, as the zombie must not tilt. A dot
    // product above 0.999 means it faces the player to within about 2.6 degrees.
    EXPECT_GT(dot(normalized(Vec3{to.x, 0, to.z}), fwd), 0.999f);
    // The bool was set a few lines earlier, but the animator needs some frames to move into the
    // attack state.
    g.host().run_frames(3);
    EXPECT_TRUE(body.current_state_info().is_name(attack));

    // The player steps back out of reach: the chase goes on.
    const Vec3 back = m.object().position() + normalized(p - m.object().position()) * 4.f;
    // Four metres along the same line is outside the 1.2 m attack sphere but still within notice,
    // so the zombie must resume the chase rather than the patrol.
    g.put_player(back);
    g.host().run_frames(2);
    EXPECT_TRUE(m.isPlayerInRange);
    EXPECT_FALSE(m.isPlayerInAttackRange);
    EXPECT_FALSE(m.agent()->is_stopped());
    EXPECT_EQ(m.last_pos(), back);

    // The player gets away: the zombie walks to where it saw them last, then patrols again.
    g.put_player(kPlayerFar);
    bool patrols = false;
    // While the zombie walks to the last sighting, last_pos is not on a waypoint and the lookup
    // gives -1; the first index of 0 or more therefore marks the return to patrol.
    for (int f = 0; f < 60 * 10 && !patrols; ++f) {
        g.host().frame();
        patrols = g.waypoint_at(m.last_pos()) >= 0;
    }
    EXPECT_FALSE(m.isPlayerInRange);
    EXPECT_TRUE(patrols);
}

TEST(MutentMoves, TheAttackBlowHurtsThePlayerByTheZombiesDamage) {
    MutentWorld g;
    g.open();
    FPSPlayer& player = g.player();
    Mutent& m = g.spawn();
    g.host().frame();
    // 0.9 m is inside the 1.2 m attack sphere, so the zombie can strike without a chase first.
    g.put_player(m.object().position() + Vec3{0.9f, 0, 0});
    // Tracks the minimum rather than the final value, so that a later rise in hit points cannot
    // hide a blow.
    float lowest = player.hitPoints;
    for (int f = 0; f < 60 * 3; ++f) {
        g.host().frame();
        lowest = std::min(lowest, player.hitPoints);
    }
    ASSERT_LT(lowest, 100.f) << "no blow landed";
    const float lost = 100.f - lowest;
    const float per_blow = static_cast<float>(m.damageAmt);
    // The loss must be a whole multiple of the damage: at 14 per blow, 42 lost is three blows and
    // passes, while 20 lost gives 1.43 and fails.
    EXPECT_FLOAT_EQ(lost / per_blow, std::round(lost / per_blow)) << "whole blows only";
}

TEST(MutentMoves, OnlyThePlayersLayerTouchesTheVolumesButAnyBodyThereIsTakenForThePlayer) {
    // Two filters are told apart here. The layer decides whether a body reaches the volumes at
    // all, and the notice flag asks for nothing more; the attack flag also needs the player's tag,
    // which none of these bodies has.
    const struct {
        const char* what;
        int layer;
        bool chases;
    } cases[] = {{"another zombie", kDamageableLayer, false},
                 {"a prop", 0, false},
                 {"an untagged body on the player's layer", kPlayerLayer, true}};
    for (const auto& c : cases) {
        MutentWorld g;
        g.open();
        Mutent& m = g.spawn();
        g.host().frame();
        Object& other = g.host().create_object("Other");
        other.set_layer(c.layer);
        auto& capsule = other.add_component<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        // Half a metre away lies inside both the notice and the attack volume, so distance cannot
        // be the reason why a flag stays false.
        other.set_position(m.object().position() + Vec3{0.5f, 0, 0});
        g.host().run_frames(2);
        EXPECT_EQ(m.isPlayerInRange, c.chases) << c.what;
        EXPECT_FALSE(m.isPlayerInAttackRange) << c.what << ": the attack volume wants the tag";
    }
}

TEST(MutentMoves, EachEntryIntoTheAttackVolumeDrawsAnAttack) {
    MutentWorld g;
    g.open();
    Mutent& m = g.spawn();
    // The player's own capsule is used because the attack volume looks at the tag of the body that
    // enters.
    auto& body = *g.player_object().get_component<CapsuleCollider>();
    std::set<int> drawn;
    for (int i = 0; i < 20; ++i) {
        // The callbacks are called directly, without frames, so every round is exactly one entry
        // and one exit.
        m.on_trigger_enter(body);
        EXPECT_TRUE(m.isPlayerInAttackRange);
        drawn.insert(m.attack_count());
        m.on_trigger_exit(body);
        EXPECT_FALSE(m.isPlayerInAttackRange);
    }
    // With an even draw, twenty entries miss one of the three attacks in fewer than one run in a
    // thousand.
    EXPECT_EQ(drawn.size(), 3u);
}

TEST(MutentMoves, TheSameDestinationIsNotSentTwiceAndTheOriginNotAtFirst) {
    MutentWorld g;
    g.open();
    Mutent& m = g.spawn();
    g.host().run_frames(2);
    NavMeshService& nav = g.host().service<NavMeshService>();
    m.SetDestinationLocal({3, 0, 3});
    // Taken after the first send, which may cost a search of its own; from here on the repeated
    // destination must leave both counters as they are.
    const uint64_t searches = nav.path_searches(), adjusts = nav.path_adjusts();
    const Vec3 dest = m.agent()->destination();
    m.SetDestinationLocal({3, 0, 3});
    EXPECT_EQ(nav.path_searches(), searches);
    EXPECT_EQ(nav.path_adjusts(), adjusts);
    EXPECT_EQ(m.agent()->destination(), dest);

    // A new zombie's last destination is the origin: the origin is not sent.
    Mutent& fresh = g.spawn();
    // Leaves the agent with a destination other than the origin while last_pos still is the
    // origin. Without that difference, a wrongly sent origin would not show.
    fresh.restart_patrol_at({2, 0, 2}, 0);
    const Vec3 before = fresh.agent()->destination();
    fresh.SetDestinationLocal({0, 0, 0});
    EXPECT_EQ(fresh.agent()->destination(), before);
    EXPECT_EQ(fresh.last_pos(), (Vec3{0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Damage and death

TEST(MutentDamage, AnyHitOfOneOrMoreKills) {
    // A zombie has a health of 1, so 1 is the smallest damage that kills, and 0 is a hit that
    // changes neither its state nor the kill count.
    const struct {
        int damage;
        bool dies;
    } cases[] = {{0, false}, {1, true}, {75, true}};
    for (const auto& c : cases) {
        MutentWorld g;
        LevelManager& lm = g.open();
        Mutent& m = g.spawn();
        m.TakeDamage(c.damage, {1, 1, 1});
        EXPECT_EQ(m.is_dead(), c.dies) << c.damage;
        EXPECT_EQ(lm.total_zombie_killed(), c.dies ? 1 : 0) << c.damage;
    }
}

TEST(MutentDamage, DeathStopsTheBodyReportsOnceAndHidesTheEffect) {
    MutentWorld g;
    LevelManager& lm = g.open();
    Mutent& m = g.spawn();
    // Gets the zombie moving first, so that the later check on its position really tests that
    // death stops it.
    g.host().run_frames(30);
    m.TakeDamage(3, m.object().position());
    EXPECT_TRUE(m.is_dead());
    EXPECT_FALSE(m.agent()->enabled());
    EXPECT_FALSE(m.object().get_component<CapsuleCollider>()->enabled());
    EXPECT_FALSE(m.object().get_component<SphereCollider>()->enabled());
    EXPECT_FALSE(m.particle->active_self());
    EXPECT_EQ(lm.total_zombie_killed(), 1);
    // The reward is twice the zombie's own damage on top of the starting 100: a zombie with damage
    // 14 leaves 128.
    EXPECT_EQ(lm.money, 100 + 2 * m.damageAmt);

    m.TakeDamage(3, m.object().position());
    EXPECT_EQ(lm.total_zombie_killed(), 1) << "a dead body ignores further hits";
    const Vec3 fell = m.object().position();
    // Gives the animator time to reach "Die", and gives a body that still moved time to drift from
    // where it fell.
    g.host().run_frames(20);
    EXPECT_TRUE(m.animator()->current_state_info().is_name("Die"));
    EXPECT_EQ(m.object().position(), fell) << "the body stays where it fell";
}

TEST(MutentDamage, EveryHitMovesTheOneBloodEffectAndRestartsIt) {
    MutentWorld g;
    g.open();
    Object& splash = *g.blood().find_child("Splash");
    // The counter sits on the child part and not on the effect's root, so it shows that a restart
    // reaches the parts below.
    auto& counter = splash.add_component<EnableCounter>();
    Mutent& a = g.spawn();
    Mutent& b = g.spawn();
    a.TakeDamage(0, {1, 1, 1});  // a hit that does not kill still bleeds
    EXPECT_TRUE(g.blood().active_self());
    EXPECT_EQ(g.blood().position(), (Vec3{1, 1, 1}));
    const int after_first = counter.enables;
    EXPECT_GE(after_first, 2) << "shown, then restarted";
    b.TakeDamage(5, {-2, 1, 3});
    EXPECT_EQ(g.blood().position(), (Vec3{-2, 1, 3}));
    // At least two more, because one restart enables the part once along with its parent and once
    // by itself.
    EXPECT_GE(counter.enables, after_first + 2);
    // Enables and disables alternate, so a difference of one means that the part ends up switched
    // on.
    EXPECT_EQ(counter.enables - counter.disables, 1);
}

TEST(MutentDamage, HeadShotsHurtTheZombieAndShowTheSkullEvenOnADeadOne) {
    MutentWorld g;
    LevelManager& lm = g.open();
    AudioService& audio = g.host().service<AudioService>();
    Mutent& m = g.spawn();
    Head* head = m.object().get_component_in_children<Head>();
    ASSERT_NE(head, nullptr);
    // Only the difference counts later, so sounds played before the first head shot do not matter.
    const std::size_t played = audio.played().size();
    head->TakeDamage(10, head->object().position());
    EXPECT_TRUE(m.is_dead());
    EXPECT_TRUE(g.shown("/Hud/Skull"));
    EXPECT_EQ(lm.total_zombie_killed(), 1);
    g.run_seconds(1);
    EXPECT_FALSE(g.shown("/Hud/Skull"));
    // The zombie is dead by now, yet its head still takes the hit: skull and sound come again,
    // while the kill count stays at 1.
    head->TakeDamage(10, head->object().position());
    EXPECT_TRUE(g.shown("/Hud/Skull")) << "the indicator shows again";
    EXPECT_EQ(lm.total_zombie_killed(), 1) << "the body ignores the damage";
    EXPECT_EQ(audio.played().size(), played + 2) << "the head-shot sound plays each time";
}

// ---------------------------------------------------------------------------------------------
// The templates

TEST(MutentTemplates, EveryLookHasTheLayoutTheZombieReliesOn) {
    // The tests above use only the default template; this one holds the other looks to the same
    // layers, colliders, children and state names, which the code finds by type or by name.
    for (const char* file : {"Mutent", "MutentBrute", "MutentRunner"}) {
        MutentWorld g;
        g.open();
        Mutent& m = g.spawn(file);
        Object& root = m.object();
        EXPECT_EQ(root.layer(), kDamageableLayer) << file;
        auto* attack = root.get_component<SphereCollider>();
        ASSERT_NE(attack, nullptr) << file;
        EXPECT_TRUE(attack->isTrigger);
        EXPECT_FLOAT_EQ(attack->radius, 1.2f);
        EXPECT_FALSE(root.get_component<CapsuleCollider>()->isTrigger);
        PlayerDetection* notice = root.get_component_in_children<PlayerDetection>();
        ASSERT_NE(notice, nullptr) << file;
        EXPECT_EQ(notice->object().parent(), &root);
        // Tuned so a zombie across the yard patrols on instead of making straight for the player.
        EXPECT_FLOAT_EQ(notice->object().get_component<SphereCollider>()->radius, 7.f);
        Head* head = root.get_component_in_children<Head>();
        ASSERT_NE(head, nullptr) << file;
        EXPECT_EQ(head->object().layer(), kDamageableLayer);
        Animator& body = *m.animator();
        EXPECT_EQ(body.object().parent(), &root);
        for (const char* s : {"Idle", "walking", "Attack_0", "Attack_1", "Attack_2", "Die"})
            EXPECT_TRUE(body.has_state(s)) << file << " " << s;
        // Each attack clip strikes once per pass.
        for (const char* s : {"Attack_0", "Attack_1", "Attack_2"}) {
            // Measures each clip on its own, as the difference in hit points from just before it
            // starts.
            const float before = g.player().hitPoints;
            body.set_bool(s, true);
            body.play(s, 0.f);
            const AnimatorState& clip =
                body.controller->states[static_cast<std::size_t>(body.controller->find_state(s))];
            ASSERT_GT(clip.speed, 0.f);
            // Clip length is in clip time; dividing by the speed gives the real time of one pass,
            // so a clip of length 2 at speed 2 takes 1 second.
            const double pass = clip.length / clip.speed;
            // Forty steps of 0.0625 pass each add up to 2.5 passes. A blow in the first half of
            // the clip lands three times and a later one twice, hence the range from 2 to 3.
            for (int k = 0; k < 40; ++k)
                body.step(pass * 2.5 / 40);  // two and a half passes at the look's clip speed
            const float blows = (before - g.player().hitPoints) / static_cast<float>(m.damageAmt);
            EXPECT_GE(blows, 2.f) << file << " " << s;
            EXPECT_LE(blows, 3.f) << file << " " << s;
            // Three blows at the cap of 30 cost 90 of 100 hit points, so the player must be
            // restored before the next clip is measured.
            g.player().hitPoints = 100;
            // Cleared so that the next clip runs with only its own bool set.
            body.set_bool(s, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Player trigger volumes

TEST(TrrigerEvents, RunsItsEventsForThePlayerOnlyWhileSwitchedOn) {
    // The rows switch entry and exit off one at a time, then keep both on with a wrong tag, which
    // must block both.
    const struct {
        bool enter_on, exit_on;
        const char* tag;
        bool entered, left;
    } cases[] = {{true, true, "Player", true, true},
                 {false, true, "Player", false, true},
                 {true, false, "Player", true, false},
                 {true, true, "Untagged", false, false}};
    for (const auto& c : cases) {
        MutentWorld g;
        Json volume = Json::parse(R"({"name": "Gate", "position": [0, 0, 10], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4], "center": [0, 1.5, 0]},
            {"type": "TrrigerEvents",
             "TriggerEnterEvent": [{"target": "/Probe", "op": "PlayerEnterInRange", "args": []}],
             "TriggerExitEvent": [{"target": "/Probe", "op": "PlayerExitInRange", "args": []}]}]})");
        // Index 1 is the TrrigerEvents component; the box collider comes first in the list.
        volume["components"][1]["triggerEnter"] = c.enter_on;
        volume["components"][1]["triggerExit"] = c.exit_on;
        g.level.push_back(volume);
        // The probe is a disabled Mutent: it serves as a target whose isPlayerInRange flag shows
        // which event arrived, without a zombie acting on it. Both objects must be in `level`
        // before open() builds the scene.
        g.level.push_back(Json::parse(
            R"({"name": "Probe", "components": [{"type": "Mutent", "enabled": false}]})"));
        g.open();
        g.player_object().set_tag(c.tag);
        Mutent& probe = g.w.get<Mutent>("/Probe");
        g.put_player({0, 0, 10});
        g.host().run_frames(2);
        EXPECT_EQ(probe.isPlayerInRange, c.entered) << c.tag << c.enter_on << c.exit_on;
        // Forced to true so that the exit is judged separately: in the second row entry never set
        // the flag, and without this line a cleared flag would prove nothing.
        probe.isPlayerInRange = true;
        g.put_player(kPlayerFar);
        g.host().run_frames(2);
        EXPECT_EQ(!probe.isPlayerInRange, c.left) << c.tag << c.enter_on << c.exit_on;
    }
}

TEST(TrrigerEvents, AnEmptyEventListIsFine) {
    MutentWorld g;
    // Neither the event lists nor the switches are given, so the component runs on its defaults
    // while the player passes in and out.
    g.level.push_back(Json::parse(R"({"name": "Gate", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4]},
        {"type": "TrrigerEvents"}]})"));
    g.open();
    g.put_player({0, 0, 10});
    g.host().run_frames(2);
    g.put_player(kPlayerFar);
    g.host().run_frames(2);
    EXPECT_EQ(g.count_log(LogLevel::Error, "Trigger"), 0);
}

// ---------------------------------------------------------------------------------------------
// The blood effect

TEST(BloodReactivator, RestartsTheEffectAndItsActivePartsParentsFirst) {
    MutentWorld g;
    g.open();
    Object& blood = g.blood();
    blood.set_active(true);
    Object& splash = *blood.find_child("Splash");
    // Builds Blood > Splash > Drop, with Off as a second, inactive child of Blood, so that depth
    // and inactivity are both covered.
    Object& drop = g.host().create_object("Drop", &splash);
    Object& off = g.host().create_object("Off", &blood);
    off.set_active(false);
    std::vector<std::string> order;
    struct Recorder : Component {
        std::vector<std::string>* out = nullptr;
        void on_enable() override {
            // The component can be enabled as it is added, before `out` has been assigned, hence
            // the null check.
            if (out) out->push_back(object().name());
        }
    };
    for (Object* o : {&blood, &splash, &drop, &off})
        o->add_component<Recorder>().out = &order;
    order.clear();
    // Expected trace: switching Blood logs Blood, Splash, Drop; switching Splash logs Splash,
    // Drop; switching Drop logs Drop. That makes six entries, and "Off" must not be among them.
    blood.get_component<BloodReactivator>()->Reactivate();
    // Switching the effect off and on restarts the parts below it too; each active part is then
    // switched itself, parents before children. The inactive part stays as it was.
    EXPECT_EQ(order,
              (std::vector<std::string>{"Blood", "Splash", "Drop", "Splash", "Drop", "Drop"}));
    EXPECT_FALSE(off.active_self());
    EXPECT_TRUE(blood.active_self() && splash.active_self() && drop.active_self());
}

}  // namespace
}  // namespace gw
