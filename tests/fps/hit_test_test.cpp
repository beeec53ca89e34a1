/*
 * Tests a shot in its two steps: trace_shot collects the hits along a ray, and apply_shot_hits
 * hands them to the installed hit checks. Corridor joins the steps, since its trace() keeps the
 * raw hits in `last` for a test to pass on, and its checks write what they receive into calls().
 * The last test takes the whole path instead, from held fire input through the pistol to the same
 * checks.
 */
#include <array>
#include <cstdio>

#include "fps_fixture.hpp"
#include "platform/fps/weapon_hit_test.hpp"

namespace gw::test {
namespace {

// Along +z at eye height (1.8 m) from the origin: the player's own box, a trigger volume on
// layer 13, a zombie, a head in front of its body, a crate, and a zombie behind the crate.
// Written out of order so that scene order and distance differ.
constexpr const char* kCorridor = R"([
  {"name": "ZombieC", "layer": 13, "position": [0, 1.8, 12],
   "components": [{"type": "SphereCollider", "radius": 0.5}]},
  {"name": "Crate", "layer": 0, "position": [0, 1.8, 9],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "BodyB", "layer": 13, "position": [0, 1.8, 7],
   "components": [{"type": "SphereCollider", "radius": 0.5}]},
  {"name": "HeadB", "layer": 13, "position": [0, 1.8, 5.5],
   "components": [{"type": "SphereCollider", "radius": 0.25}]},
  {"name": "ZombieA", "layer": 13, "position": [0, 1.8, 4],
   "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}]},
  {"name": "Sensor", "layer": 13, "position": [0, 1.8, 2.5],
   "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}]},
  {"name": "OwnBody", "layer": 11, "position": [0, 1.8, 1],
   "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}]}
])";

struct Corridor : FpsWorld {
    Corridor() {
        load(kCorridor);
        // Two checks standing in for the game's, each naming itself.
        for (const char* name : {"Mutent", "Head"})
            hooks().set_weapon_hit_check(name, [this, name](Object& hit, int damage, Vec3 p) {
                // Two decimals make the impact point comparable as text: ZombieA at z 4 with
                // radius 0.5 is met at "3.50".
                char z[16];
                std::snprintf(z, sizeof z, "%.2f", p.z);
                note(std::string(name) + " " + hit.name() + " " + std::to_string(damage) +
                     " z=" + z);
            });
    }
    // The direction has length 2 on purpose: a range of 5 must still end before HeadB's surface at
    // 5.25, so the range is in metres and not in multiples of the direction. The capacity may not
    // exceed kMaxShotHits, the size of the array behind the span.
    std::vector<std::string> trace(float range, std::size_t capacity = kMaxShotHits) {
        std::array<RaycastHit, kMaxShotHits> hits;
        const std::size_t n = trace_shot(host.service<PhysicsWorld>(), {0, 1.8f, 0}, {0, 0, 2},
                                         range, std::span(hits.data(), capacity));
        std::vector<std::string> names;
        for (std::size_t i = 0; i < n; ++i)
            names.push_back(hits[i].object ? hits[i].object->name() : "?");
        // Copies out just the first n entries, the ones the trace reported, because the array ends
        // with this call.
        last = std::vector<RaycastHit>(hits.begin(), hits.begin() + static_cast<long>(n));
        return names;
    }
    std::vector<RaycastHit> last;
};

using Names = std::vector<std::string>;

TEST(WeaponHitTest, ReportsNonTriggerHitsNearestFirstUpToTheFirstOneOffLayer13) {
    Corridor w;
    struct Case {
        const char* what;
        float range;
        std::size_t capacity;
        Names hits;
    };
    // Sensor is a trigger and is passed over in every case. OwnBody's near face is at z 0.9,
    // inside even the range of 1, yet that case expects no hits: the player's layer neither counts
    // nor stops the shot. With room for two hits the nearest two are kept, although ZombieC and
    // the crate come first in the scene.
    const Case cases[] = {
        {"stops at the crate", 100, kMaxShotHits, {"ZombieA", "HeadB", "BodyB", "Crate"}},
        {"the range ends it", 5, kMaxShotHits, {"ZombieA"}},
        {"the nearest that fit", 100, 2, {"ZombieA", "HeadB"}},
        {"nothing in range", 1, kMaxShotHits, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.trace(c.range, c.capacity), c.hits);
    }

    // With the crate on layer 13 the shot goes on to the zombie behind it.
    w.at("/Crate").set_layer(13);
    EXPECT_EQ(w.trace(100), (Names{"ZombieA", "HeadB", "BodyB", "Crate", "ZombieC"}));
}

TEST(WeaponHitTest, RunsEveryCheckInOrderForEachLayer13HitOnly) {
    Corridor w;
    w.trace(100);
    // Four hits were traced, but the crate is on layer 0, so 3 are counted and it reaches no
    // check.
    EXPECT_EQ(apply_shot_hits(w.host, w.last, 25), 3);
    // Both checks run on one hit before the next hit is taken, in the order they were installed.
    EXPECT_EQ(w.calls(),
              (Names{"Mutent ZombieA 25 z=3.50", "Head ZombieA 25 z=3.50", "Mutent HeadB 25 z=5.25",
                     "Head HeadB 25 z=5.25", "Mutent BodyB 25 z=6.50", "Head BodyB 25 z=6.50"}));
}

TEST(WeaponHitTest, ReinstallingACheckKeepsItsPlace) {
    Corridor w;
    // A known name swaps the function in its existing slot, and a new name goes to the end: three
    // checks in all, with "Mutent" still first.
    w.hooks().set_weapon_hit_check("Mutent", [&](Object&, int, Vec3) { w.note("new Mutent"); });
    w.hooks().set_weapon_hit_check("Tutorial", [&](Object&, int, Vec3) { w.note("Tutorial"); });
    ASSERT_EQ(w.hooks().weapon_hit_checks.size(), 3u);
    w.hooks().run_weapon_hit_checks(w.at("/ZombieA"), 1, {});
    EXPECT_EQ(w.calls(), (Names{"new Mutent", "Head ZombieA 1 z=0.00", "Tutorial"}));
}

TEST(WeaponHitTest, ACheckThatDestroysALaterHitLeavesItOut) {
    Corridor w;
    // With one check left, each object handed over gives exactly one line.
    w.hooks().weapon_hit_checks.clear();
    w.hooks().set_weapon_hit_check("Mutent", [&](Object& hit, int, Vec3) {
        w.note(hit.name());
        // HeadB is already in w.last when ZombieA's check destroys it, so apply_shot_hits must
        // notice in mid-loop that the object is gone and go on to BodyB.
        if (hit.name() == "ZombieA") w.host.destroy(w.at("/HeadB"));
    });
    w.trace(100);
    apply_shot_hits(w.host, w.last, 1);
    EXPECT_EQ(w.calls(), (Names{"ZombieA", "BodyB"}));
}

TEST(WeaponHitTest, AShotFromThePlayersViewHandsTheWeaponsIntegerDamageToTheChecks) {
    Corridor w;
    w.load(kPlayer);
    w.frame();
    w.input().hold({.fire = true});
    w.frame();
    Weapon& p = w.pistol();
    EXPECT_EQ(p.shotsFired, 1);
    // The count includes the crate that stopped the shot, while the six calls below come from
    // three zombie parts times two checks.
    EXPECT_EQ(p.lastShotHits, 4);
    EXPECT_NEAR(p.lastImpactPoint.z, 8.5f, 1e-3f);  // the crate's face
    EXPECT_EQ(w.calls().front(), "Mutent ZombieA 25 z=3.50");
    EXPECT_EQ(w.calls().size(), 6u);

    // Turned away, the same shot meets nothing.
    w.calls().clear();
    w.look().set_angles(180, 0);
    w.input().hold({.fire = false});
    // Ten frames are about 0.17 s, longer than the pistol's 0.1 s between shots, so the next pull
    // fires in its first frame.
    w.frames(10);
    w.input().hold({.fire = true});
    w.frame();
    EXPECT_EQ(p.shotsFired, 2);
    EXPECT_EQ(p.lastShotHits, 0);
    EXPECT_TRUE(w.calls().empty());
}

}  // namespace
}  // namespace gw::test
