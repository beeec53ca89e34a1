/*
 * Tests Weapon for its timing and its count of rounds, and WeaponSet for which weapon is in hand.
 * Rounds move from the reserve `ammo` into `bulletsLeft` at start and when a reload ends, and
 * leave with a shot, so many checks compare the two numbers. Time is counted in frames of 1/60 s.
 * Most tests run one frame after loading, because the clip is filled and the weapon in hand chosen
 * at start; values set by hand come after it unless the start itself is tested.
 */
#include "fps_fixture.hpp"

namespace gw::test {
namespace {

// A pistol with a clip that never runs dry, to count shots alone.
Weapon& bottomless_pistol(FpsWorld& w, float fire_rate) {
    w.frame();  // start: the clip fills
    Weapon& p = w.pistol();
    p.fireRate = fire_rate;
    p.bulletsPerClip = 1000;
    p.bulletsLeft = 1000;
    return p;
}

TEST(Weapon, FiresWhileFireIsHeldWithTheDelayBetweenShotsAt60Fps) {
    struct Case {
        float fire_rate;
        int shots_in_a_second;
        int frames_apart;
    };
    // A delay is rounded up to whole frames: 0.12 s is 7.2 frames, so shots fall on frames 0, 8,
    // ..., 56, eight in all. A delay of 0 still gives one shot per frame. With 1.5 s there is a
    // single shot, so its 0 for the gap is not compared.
    const Case cases[] = {
        {0.1f, 10, 6},  {0.25f, 4, 15},    {0.12f, 8, 8},
        {0.05f, 20, 3}, {1.f / 60, 60, 1}, {0.f, 60, 1},  // one shot a frame at most
        {1.5f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fire_rate);
        FpsWorld w;
        w.load(kPlayer);
        Weapon& p = bottomless_pistol(w, c.fire_rate);
        w.input().hold({.fire = true});
        std::vector<int> shot_frames;
        for (int f = 0; f < 60; ++f) {
            // Comparing the counter around each frame gives the frame of each shot, so an uneven
            // rhythm shows even when the total is right.
            const int before = p.shotsFired;
            w.frame();
            if (p.shotsFired != before) shot_frames.push_back(f);
        }
        EXPECT_EQ(static_cast<int>(shot_frames.size()), c.shots_in_a_second);
        EXPECT_EQ(shot_frames.front(), 0);  // the first shot goes at once
        for (std::size_t i = 1; i < shot_frames.size(); ++i)
            EXPECT_EQ(shot_frames[i] - shot_frames[i - 1], c.frames_apart);
        EXPECT_EQ(p.bulletsLeft, 1000 - c.shots_in_a_second);
    }
}

TEST(Weapon, NoShotWithoutFireOrWhilePaused) {
    FpsWorld w;
    w.load(kPlayer);
    Weapon& p = bottomless_pistol(w, 0.1f);
    w.frames(30);
    EXPECT_EQ(p.shotsFired, 0);
    w.host.set_time_scale(0);
    w.input().hold({.fire = true});
    w.frames(30);
    EXPECT_EQ(p.shotsFired, 0);
    w.host.set_time_scale(1);
    // Fire is still held when time runs again, and the shot goes in the first frame.
    w.frame();
    EXPECT_EQ(p.shotsFired, 1);
}

TEST(Weapon, ComesLoadedFromTheReserveAndReloadsWhenTheClipRunsDry) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    Weapon& p = w.pistol();  // clip 5, reserve 20, 0.1 s between shots, reload 1 s
    // The 20 rounds of the scene are split at start into 5 in the clip and 15 in reserve.
    EXPECT_EQ(p.bulletsLeft, 5);
    EXPECT_EQ(p.ammo, 15);
    EXPECT_FALSE(p.Reload());  // full clip

    w.input().hold({.fire = true});
    w.frames(30);  // five shots: frames 0, 6, ..., 24
    EXPECT_EQ(p.shotsFired, 5);
    EXPECT_EQ(p.bulletsLeft, 0);
    w.frame();  // frame 30: the empty pull starts the reload
    EXPECT_TRUE(p.reloading);
    EXPECT_EQ(p.try_fire(), ShotStatus::Reloading);
    // The reload began in the frame before and takes 60 frames, so it is still running after 58
    // more and no round has moved yet.
    w.frames(58);
    EXPECT_TRUE(p.reloading);
    EXPECT_EQ(p.bulletsLeft, 0);
    w.frames(2);
    // The reserve gives 5 of its 15. Together with the checks below this puts the clip at 5 and
    // the shots at 5, with no sixth shot yet.
    EXPECT_EQ(p.bulletsLeft + p.ammo, 15);  // no round made up or lost
    EXPECT_EQ(p.shotsFired, 5 + (5 - p.bulletsLeft));
    EXPECT_EQ(p.ammo, 10);
}

TEST(Weapon, ReloadTakesWhatTheReserveHas) {
    struct Case {
        int left, ammo;
        bool starts;
        int left_after, ammo_after;
    };
    // A reload moves the smaller of the free room in the clip and the reserve: with 3 left and 15
    // in reserve it moves 2, giving 5 and 13.
    const Case cases[] = {
        {3, 15, true, 5, 13},  // tops up
        {0, 2, true, 2, 0},    // short reserve
        {0, 0, false, 0, 0},   // nothing to load
        {5, 9, false, 5, 9},   // full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " + " << c.ammo);
        FpsWorld w;
        w.load(kPlayer);
        w.frame();
        Weapon& p = w.pistol();
        p.bulletsLeft = c.left;
        p.ammo = c.ammo;
        EXPECT_EQ(p.Reload(), c.starts);
        // One frame more than the reload's second. Where no reload started, the numbers must be
        // unchanged after the same time.
        w.frames(61);
        EXPECT_FALSE(p.reloading);
        EXPECT_EQ(p.bulletsLeft, c.left_after);
        EXPECT_EQ(p.ammo, c.ammo_after);
    }
}

TEST(Weapon, TheReloadButtonReloadsAndAnEmptyWeaponWithNoReserveStaysEmpty) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    Weapon& p = w.pistol();
    p.bulletsLeft = 1;
    w.input().hold({.reload = true});
    w.frame();
    w.input().hold({.reload = false});
    EXPECT_TRUE(p.reloading);
    w.frames(61);
    EXPECT_EQ(p.bulletsLeft, 5);
    // The clip had 1 round and needed 4, so the reserve falls from 15 to 11.
    EXPECT_EQ(p.ammo, 11);

    p.bulletsLeft = 0;
    p.ammo = 0;
    // With nothing in reserve the empty pull reports Empty and starts no reload.
    EXPECT_EQ(p.try_fire(), ShotStatus::Empty);
    EXPECT_FALSE(p.reloading);
}

TEST(WeaponSet, SwitchesOnlyToOwnedWeaponsAndReadiesTheNewOne) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    WeaponSet& s = w.weapons();
    Object& pistol = w.pistol().object();
    Object& rifle = w.rifle().object();
    EXPECT_EQ(s.current(), &w.pistol());

    // The rifle exists but is not owned, while 2 and -1 lie outside the two weapons. Each refusal
    // leaves the current weapon as it was.
    EXPECT_EQ(s.SwitchWeapon(1), WeaponSwitch::NotOwned);
    EXPECT_EQ(s.SwitchWeapon(2), WeaponSwitch::NoWeapon);
    EXPECT_EQ(s.SwitchWeapon(-1), WeaponSwitch::NoWeapon);
    EXPECT_EQ(s.currentWeapon, 0);
    EXPECT_TRUE(pistol.active_self());

    w.rifle().haveWeapon = true;
    w.frames(5);
    EXPECT_EQ(s.SwitchWeapon(1), WeaponSwitch::Switched);
    EXPECT_EQ(s.SwitchWeapon(1), WeaponSwitch::Unchanged);
    EXPECT_EQ(s.currentWeapon, 1);
    EXPECT_EQ(s.current(), &w.rifle());
    EXPECT_FALSE(pistol.active_self());
    EXPECT_TRUE(rifle.active_self());
    EXPECT_DOUBLE_EQ(s.switchTime, w.host.time());

    // The rifle readies for 0.5 s before its first shot; the pistol in the pocket never fires.
    w.input().hold({.fire = true});
    // Readying takes 0.5 s, which is 30 frames: no shot after 29, one after 31. The next would
    // need another 0.25 s.
    w.frames(29);
    EXPECT_EQ(w.rifle().shotsFired, 0);
    w.frames(2);
    EXPECT_EQ(w.rifle().shotsFired, 1);
    EXPECT_EQ(w.rifle().bulletsLeft, 29);  // came loaded: 30 from the 90 in reserve
    EXPECT_EQ(w.rifle().ammo, 60);
    EXPECT_EQ(w.pistol().shotsFired, 0);
}

TEST(WeaponSet, SwitchingAwayEndsAReloadWithoutMovingRounds) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    w.rifle().haveWeapon = true;
    Weapon& p = w.pistol();
    p.bulletsLeft = 2;
    ASSERT_TRUE(p.Reload());
    // Half of the one-second reload. The 60 frames spent with the rifle would be enough to finish
    // it, so the unchanged 2 and 15 show that the switch ended it and that coming back does not
    // resume it.
    w.frames(30);
    w.weapons().SwitchWeapon(1);
    w.frames(60);
    w.weapons().SwitchWeapon(0);
    EXPECT_FALSE(p.reloading);
    EXPECT_EQ(p.bulletsLeft, 2);
    EXPECT_EQ(p.ammo, 15);
}

TEST(WeaponSet, StartPutsTheFirstOwnedWeaponInHandOrNone) {
    struct Case {
        const char* what;
        int current;
        bool pistol_owned, rifle_owned;
        int in_hand;  // -1: none
    };
    // The current weapon is kept if owned, otherwise the first owned one is taken. The rifle is
    // inactive in the scene, so the first case also shows that the start activates it.
    const Case cases[] = {
        {"the current one is owned", 1, true, true, 1},
        {"the current one is not owned", 1, true, false, 0},
        {"nothing owned", 0, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FpsWorld w;
        Json scene = Json::parse(kPlayer);
        // Child 2 of the player is WeaponHolder. Its first component is the WeaponSet, and its
        // children 0 and 1 are the pistol and the rifle.
        Json& holder = scene[0]["children"][2];
        holder["components"][0]["currentWeapon"] = c.current;
        holder["children"][0]["components"][0]["haveWeapon"] = c.pistol_owned;
        holder["children"][1]["components"][0]["haveWeapon"] = c.rifle_owned;
        // The edits go into the JSON before loading, since the choice under test is made in the
        // first frame.
        w.load(scene);
        w.frame();
        WeaponSet& s = w.weapons();
        EXPECT_EQ(w.pistol().object().active_self(), c.in_hand == 0);
        EXPECT_EQ(w.rifle().object().active_self(), c.in_hand == 1);
        if (c.in_hand < 0) {
            EXPECT_EQ(s.current(), nullptr);
        } else {
            EXPECT_EQ(s.currentWeapon, c.in_hand);
        }
    }
}

TEST(WeaponSet, ASwitchBeforeStartDecidesTheWeaponInHand) {
    FpsWorld w;
    w.load(kPlayer);
    w.rifle().haveWeapon = true;
    // No frame has run, so this comes before the start, which must keep the rifle although the
    // pistol is owned and comes first.
    EXPECT_EQ(w.weapons().SwitchWeapon(1), WeaponSwitch::Switched);
    w.frame();
    EXPECT_EQ(w.weapons().currentWeapon, 1);
    EXPECT_TRUE(w.rifle().object().active_self());
    EXPECT_FALSE(w.pistol().object().active_self());
}

TEST(WeaponSet, SwitchWeaponIsCallableByName) {
    FpsWorld w;
    w.load(kPlayer);
    w.frame();
    w.rifle().haveWeapon = true;
    ASSERT_TRUE(call_operation(w.registry, w.weapons(), "SwitchWeapon", {1}, w.host));
    EXPECT_EQ(w.weapons().currentWeapon, 1);
}

}  // namespace
}  // namespace gw::test
