/*
 * Drives the camera controller through the whole player rig, one frame at a time, and checks its
 * state and where the camera ends up. Each test builds its own CameraWorld, sets held input, steps
 * frames and then reads the controller, its neighbours and the camera object. Input that a hold
 * does not name stays as it was, so a key is down until a later hold lets it go. Tests of settled
 * third person start from a shared helper that taps the toggle and waits out the zoom. Frame
 * counts are chosen to fall on one side or the other of the controller's time limits.
 */
#include <cmath>

#include "camera_fixture.hpp"

namespace gw::test {
namespace {

// Must agree with the 60 frames a second that CameraWorld::seconds counts by, since the easing
// figures below multiply a rate by this step.
constexpr float kDt = 1.f / 60.f;

// The sign has to survive the remainder: a pitch of -25 wrapped into 0..360 would become 335 and
// clamp to the upper limit instead of the lower.
TEST(ClampAngle, KeepsTheSignedRemainderThenClamps) {
    struct Case {
        float angle, lo, hi, want;
    };
    // The wide range of the first row leaves only the remainder to see: 725 less two turns is 5.
    // The second row has angles under one turn, so only the clamp acts.
    const Case cases[] = {
        {725, -360, 360, 5}, {-725, -360, 360, -5}, {360, -360, 360, 0}, {-360, -360, 360, 0},
        {-90, -25, 85, -25}, {100, -25, 85, 85},    {30, -25, 85, 30},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.lo, c.hi), c.want)
            << c.angle << " in [" << c.lo << ", " << c.hi << "]";
}

TEST(CameraToggle, APressInFirstPersonGoesThirdAtOnceAndLettingGoDoesNotComeBack) {
    CameraWorld w;
    w.frames(5);
    w.input().hold({.camera = true});
    w.frame();
    CameraControl& c = w.cc();
    EXPECT_TRUE(c.thirdPersonActive);
    EXPECT_TRUE(w.logged("first person -> third person: toggle pressed", LogLevel::Debug));
    // The set-up ran in the same update: 0.65 x maxZoom, eased from 0.65 - 0.2 at rate 9.
    EXPECT_FLOAT_EQ(c.zoomDistance, 6.5f);
    // One frame closes 9 / 60 = 0.15 of the gap: 0.45 + 6.05 x 0.15 = 1.3575.
    EXPECT_NEAR(c.smoothedDistance, 0.45f + (6.5f - 0.45f) * 9 * kDt, 1e-5f);
    EXPECT_FALSE(w.sway().enabled());
    w.frames(3);
    // The key was down for four frames, short enough for a tap. The press that entered third
    // person must not count as the tap that leaves it.
    w.input().hold({.camera = false});
    w.frames(30);
    EXPECT_TRUE(c.thirdPersonActive);
    EXPECT_FALSE(c.tpSwitching);
    EXPECT_EQ(c.mode(), "third person");
}

TEST(CameraToggle, EnteringWhileSprintingStartsCloser) {
    CameraWorld w;
    w.frames(5);
    w.input().hold({.move = Vec2{0, 1}, .sprint = true});
    w.frames(3);
    // Without a sprint under way at the press, the start would be the standing 0.45 and the test
    // would measure the wrong case.
    ASSERT_TRUE(w.walker().sprintActive);
    w.input().hold({.camera = true});
    w.frame();
    // After one frame this is 0.3 + 6.2 x 0.15 = 1.23, against 1.3575 when standing.
    EXPECT_NEAR(w.cc().smoothedDistance, 0.3f + (6.5f - 0.3f) * 9 * kDt, 1e-5f);
}

TEST(CameraToggle, AShortTapInThirdPersonComesBackFacingWhereTheOrbitLooked) {
    CameraWorld w;
    w.frames(5);
    w.tap_toggle();
    // Ten frames of 3 and 2 degrees add up to 30 of yaw and 20 of pitch. The look is then zeroed
    // so that the orbit rests there during the wait.
    w.input().hold({.look = Vec2{3, 2}});
    w.frames(10);
    w.input().hold({.look = Vec2{0, 0}});
    w.seconds(1);
    CameraControl& c = w.cc();
    ASSERT_TRUE(c.thirdPersonActive);
    EXPECT_NEAR(c.horizontal, 30, 1e-3f);
    EXPECT_NEAR(c.vertical, 20, 1e-3f);

    // Three frames are 0.05 s, under the 0.2 s that makes a hold, so letting go starts the way
    // back. It takes time, hence the separate switching state before first person.
    w.tap_toggle(3);
    EXPECT_TRUE(c.tpSwitching);
    EXPECT_EQ(c.mode(), "switching");
    w.seconds(1);
    EXPECT_FALSE(c.thirdPersonActive);
    EXPECT_FALSE(c.tpSwitching);
    EXPECT_FALSE(c.tpState);  // the leaving step ran
    for (float d : {c.smoothedDistance, c.targetDistance, c.currentDistance, c.zoomDistance})
        EXPECT_EQ(d, 0);
    // The shoulder offset eased most of the way from (-0.6, 1.4) towards (0, 1.27).
    EXPECT_LT(std::fabs(c.offsetAmt.x), 0.1f);
    EXPECT_NEAR(c.offsetAmt.y, 1.27f, 0.03f);
    // Mouse-look has to take over the orbit's angles; if it kept its old ones the view would snap
    // round when it takes control again.
    MouseLook& m = w.look();
    EXPECT_TRUE(m.enabled());
    EXPECT_FALSE(m.thirdPerson);
    EXPECT_NEAR(m.yaw, 30, 1e-3f);
    EXPECT_NEAR(m.pitch, 20, 1e-3f);
    EXPECT_TRUE(w.sway().enabled());
    // The view looks where the orbit looked, from the player's eyes.
    const Vec3 f = w.cam().forward();
    // Yaw is measured from +z towards +x. Forward has length one, so its y is the sine of the
    // pitch.
    EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 30, 0.5f);
    EXPECT_NEAR(std::asin(f.y) * kRad2Deg, 20, 0.5f);
    EXPECT_NEAR(w.cam().position().y, w.walker().headHeight, 0.05f);
}

TEST(CameraToggle, ALongHoldOrbitsAndDoesNotSwitch) {
    CameraWorld w;
    w.frames(5);
    w.tap_toggle();
    w.seconds(1);
    CameraControl& c = w.cc();
    // Six frames are 0.1 s and forty are 0.67 s, one on each side of the 0.2 s limit. Letting go
    // after the limit only ends the orbit.
    w.input().hold({.camera = true});
    w.frames(6);
    EXPECT_FALSE(c.rotating);  // not yet 0.2 s
    w.frames(34);
    EXPECT_TRUE(c.rotating);
    w.input().hold({.camera = false});
    w.frame();
    EXPECT_FALSE(c.rotating);
    EXPECT_TRUE(c.thirdPersonActive);
    EXPECT_FALSE(c.tpSwitching);
}

TEST(CameraToggle, WithoutAllowFirstPersonATapStaysInThirdPerson) {
    CameraWorld w;
    w.frames(5);
    w.tap_toggle();
    // Cleared only after the entry, so the second tap is the same one that would otherwise lead
    // back to first person.
    w.cc().allowFirstPerson = false;
    w.seconds(1);
    w.tap_toggle();
    w.seconds(1);
    EXPECT_TRUE(w.cc().thirdPersonActive);
    EXPECT_FALSE(w.cc().tpSwitching);
}

TEST(CameraPause, AtTimeScale0NothingMovesButTheLandingDipIsStillEvaluated) {
    CameraWorld w;
    w.input().hold({.move = Vec2{1, 1}, .lean = 1});
    // Walking and leaning for 1.5 s gives the camera motion to carry on with, so a frame that
    // ignored the pause would show as a changed position or rotation.
    w.seconds(1.5);
    const Vec3 cam = w.cam().position();
    const Quat rot = w.cam().rotation();
    w.host.set_time_scale(0);
    // Cleared by hand, so that it can be true again only if the landing is evaluated during the
    // pause. Time stands still at scale 0, which is why the recorded start equals the time read
    // afterwards.
    w.cc().landState = false;
    w.frames(30);
    EXPECT_EQ(w.cam().position(), cam);
    EXPECT_EQ(w.cam().rotation(), rot);
    EXPECT_TRUE(w.cc().landState);
    EXPECT_FLOAT_EQ(w.cc().landStartTime, static_cast<float>(w.host.time()));
}

TEST(CameraFollow, RigidForThreeQuartersOfASecondAfterAForcedMoveThenSmoothed) {
    CameraWorld w;
    w.seconds(2);
    CameraControl& c = w.cc();
    EXPECT_FLOAT_EQ(c.lerpSpeedAmt, c.camSmoothSpeed);
    // The forced move stamps moveTime, and the controller takes it over as movingTime, from which
    // the rigid period is counted.
    w.player().MovePlayer({5, 0, 5});
    w.frame();
    EXPECT_FLOAT_EQ(c.movingTime, static_cast<float>(w.player().moveTime));
    EXPECT_EQ(c.tempLerpPos, (Vec3{5, 0, 5}));
    w.input().hold({.move = Vec2{0, 1}});
    // Checked on each frame, because one smoothed frame inside the 0.75 s would make the camera
    // trail the player and then catch up.
    for (int i = 0; i < 40; ++i) {  // 0.67 s of walking
        w.frame();
        ASSERT_EQ(c.tempLerpPos, c.targetPos) << "frame " << i;
        ASSERT_EQ(c.lerpSpeedAmt, 0);
    }
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(c.lerpSpeedAmt, c.camSmoothSpeed);
    const float lag = distance(c.tempLerpPos, c.targetPos);
    // 4 x 0.075 gives a lag of about 0.3 m, which the two bounds enclose loosely.
    EXPECT_GT(lag, 0.1f);  // 4 m/s, 0.075 s of smoothing
    EXPECT_LT(lag, 0.6f);
    // A scenario's own movingTime counts too.
    c.movingTime = static_cast<float>(w.host.time());
    // A fresh stamp opens the rigid period again, so a single frame is enough to close the whole
    // lag.
    w.frame();
    EXPECT_EQ(c.tempLerpPos, c.targetPos);
}

// The dip of one landing, frame by frame after it.
struct Dip {
    // Depths are zero or negative. Times are seconds since the landing, and ended_at stays -1
    // until the dip is back at exactly zero.
    float lowest = 0, lowest_at = 0, ended_at = -1;
    int starts = 0;
};

// Steps the world itself and recognises a landing by a change of landStartTime. A landing from
// before the call is not counted, because its start is the value compared against.
Dip watch_dip(CameraWorld& w, float seconds) {
    Dip d;
    CameraControl& c = w.cc();
    float start = c.landStartTime;
    const int n = static_cast<int>(seconds * 60);
    for (int i = 0; i < n; ++i) {
        w.frame();
        if (c.landStartTime != start) {
            ++d.starts;
            start = c.landStartTime;
        }
        if (c.landValue < d.lowest) {
            d.lowest = c.landValue;
            d.lowest_at = static_cast<float>(w.host.time()) - c.landStartTime;
        }
        // The value is also zero before the dip begins, so the end counts only once something
        // below zero has been seen, and only the first time.
        if (d.starts > 0 && d.ended_at < 0 && d.lowest < 0 && c.landValue == 0)
            d.ended_at = static_cast<float>(w.host.time()) - c.landStartTime;
    }
    return d;
}

TEST(LandingDip, DownForHalfOfLandTimeUpForTheOtherHalfAndHandedOnScaledByAiming) {
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming ? "aiming" : "not aiming");
        CameraWorld w;
        w.seconds(1);  // the scene's own first landing is over
        w.input().hold({.jump = true});
        w.frame();
        // Jump is let go after one frame so that the player does not leap again on landing, which
        // would restart the dip being timed.
        w.input().hold({.aim = aiming, .jump = false});
        ASSERT_TRUE(w.walker().jumping);
        CameraControl& c = w.cc();
        float ratio = 0;
        float start = c.landStartTime;
        float lowest = 0, lowest_at = 0, ended_at = -1;
        for (int i = 0; i < 90; ++i) {
            w.frame();
            if (c.landStartTime == start) continue;  // still in the air
            const float since = static_cast<float>(w.host.time()) - c.landStartTime;
            if (c.landValue < lowest) lowest = c.landValue, lowest_at = since;
            // Frames at zero are skipped to avoid dividing by zero; the ratio kept is that of the
            // last frame with a dip.
            if (c.landValue != 0) ratio = c.gunDown / c.landValue;
            if (ended_at < 0 && lowest < 0 && c.landValue == 0) ended_at = since;
            EXPECT_FLOAT_EQ(w.aim().jumpOffset, c.gunDown);
        }
        // Half of 0.35 s is 0.175 s, and the depth reached by then is 0.175 too. One and a half
        // frames of tolerance are needed because the curve is seen only at whole frames.
        EXPECT_NEAR(lowest, -0.175f, 1.5f * kDt);
        EXPECT_NEAR(lowest_at, 0.175f, 1.5f * kDt);
        EXPECT_NEAR(ended_at, 0.35f, 1.5f * kDt);
        // The gun gets 0.3 of the dip, or 0.1 while aiming: at the lowest point about -0.0525 or
        // -0.0175.
        EXPECT_FLOAT_EQ(ratio, aiming ? 0.1f : 0.3f);
    }
}

TEST(LandingDip, StandingStillNeverStartsAnother) {
    CameraWorld w;
    // Longer than the 0.35 s of a dip, so the scene's first landing is over before the watch
    // begins.
    w.seconds(0.5);
    const Dip d = watch_dip(w, 3);
    EXPECT_EQ(d.starts, 0);
    EXPECT_EQ(w.cc().landValue, 0);
}

TEST(LandingDip, AFallWithoutAJumpDipsOnlyFromOneAndAQuarterMetres) {
    struct Case {
        float height;
        int dips;
    };
    for (const Case k : {Case{3.f, 1}, Case{1.f, 0}}) {
        SCOPED_TRACE(k.height);
        CameraWorld w;
        w.seconds(1);
        FPSWalker& wk = w.walker();
        // The fall is set up through the walker's state without lifting the body. airHeight
        // supplies the height compared with 1.25 m: 3 passes it, 1 does not.
        wk.grounded = false;  // walked off a ledge: in the air, not jumping
        wk.airHeight = k.height;
        const Dip d = watch_dip(w, 2);
        EXPECT_EQ(d.starts, k.dips);
        if (k.dips) {
            EXPECT_LT(d.lowest, -0.15f);
        }
    }
}

TEST(CameraRoll, StrafeAndLeanRollAboutZAndLevelOutFastInTheFirstSecond) {
    CameraWorld w;
    // The animation's angle bob would add a roll of its own and blur the small angles measured
    // here.
    w.get<CamAndWeapAnims>("/Player/PlayerCamera").angleBob = {};
    CameraControl& c = w.cc();
    w.frame();
    EXPECT_EQ(c.returnSpeedAmt, 32);
    w.input().hold({.move = Vec2{1, 0}});
    w.seconds(0.3);
    // Strafing right rolls by -rollAmt at rest: the walk strafe roll of 1.5 degrees.
    EXPECT_NEAR(roll_of(w.cam().local_rotation()), -1.5f, 0.02f);
    w.input().hold({.move = Vec2{0, 0}});
    // With rate times step as the share closed per frame, rate 32 leaves 0.47 of the roll each
    // time, so eight frames take 1.5 degrees to about 0.003. Rate 4 leaves 0.93 each time, and 3
    // degrees are still about 1.7.
    w.frames(8);
    EXPECT_NEAR(roll_of(w.cam().local_rotation()), 0, 0.01f);  // rate 32

    w.seconds(1);
    EXPECT_EQ(c.returnSpeedAmt, 4);
    w.input().hold({.lean = 1});
    w.seconds(2);
    EXPECT_NEAR(roll_of(w.cam().local_rotation()), -3.f, 0.05f);  // 3 x lean amount
    w.input().hold({.lean = 0});
    w.frames(8);
    EXPECT_GT(std::fabs(roll_of(w.cam().local_rotation())), 1.f);  // rate 4 is slow
}

// Third person, settled at its zoom distance.
void settle_third_person(CameraWorld& w) {
    w.frames(5);
    w.tap_toggle();
    w.seconds(2);
    ASSERT_TRUE(w.cc().thirdPersonActive);
}

// Holds only for a player at the origin with the orbit unturned; after walking, the body's z has
// to be added.
float behind(CameraWorld& w) {
    return -w.cam().position().z;  // the player faces +z from the origin
}

TEST(ThirdPerson, WithNothingInTheWayTheCameraSitsAtTheZoomDistance) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    // This is the correction for obstacles, not the distance to the player, so a clear view leaves
    // it at zero.
    EXPECT_EQ(c.currentDistance, 0);
    EXPECT_NEAR(c.smoothedDistance, 6.5f, 1e-3f);
    EXPECT_NEAR(behind(w), 6.5f, 0.01f);
    EXPECT_NEAR(w.cam().position().x, 0.6f, 0.01f);  // over the right shoulder
    EXPECT_NEAR(w.cam().position().y, 1.4f, 0.01f);
}

TEST(ThirdPerson, AWallPullsTheCameraInAtOnceAndTaggedOnesDoNot) {
    for (const char* tag : {"Untagged", "Usable", "NoHitMark"}) {
        SCOPED_TRACE(tag);
        CameraWorld w;
        settle_third_person(w);
        // Added after settling, so the camera starts beyond the wall and has to be brought in.
        w.add_wall(3, tag);
        w.frame();
        CameraControl& c = w.cc();
        if (std::string(tag) == "Untagged") {
            // Sphere of 0.3 stops 2.7 m out along the slanted direction, padding -0.5.
            const float len = std::hypot(1.f, 0.6f / c.smoothedDistance);
            // Corrections are negative because they shorten the zoom: 2.71 - 6.5 - 0.5 is about
            // -4.29.
            EXPECT_NEAR(c.targetDistance, 2.7f * len - 6.5f - 0.5f, 1e-3f);
            // The first frame leaves out the padding. At 6.5 - 3.79 = 2.71 m the camera is already
            // in front of the wall, and the last half metre is eased in.
            EXPECT_FLOAT_EQ(c.currentDistance, c.targetDistance + 0.5f);
            EXPECT_LT(behind(w), 3.f);
            w.seconds(1);
            EXPECT_NEAR(c.currentDistance, c.targetDistance, 1e-3f);
            EXPECT_NEAR(behind(w), 2.2f, 0.02f);
        } else {
            EXPECT_EQ(c.targetDistance, 0);
            EXPECT_EQ(c.currentDistance, 0);
            EXPECT_NEAR(behind(w), 6.5f, 0.01f);
        }
    }
}

TEST(ThirdPerson, ScrollZoomsOnlyWhileTheToggleIsHeldFiveToOneWithinTheLimits) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    w.input().hold({.scroll = 0.1f});
    w.frames(5);
    EXPECT_FLOAT_EQ(c.zoomDistance, 6.5f);
    w.input().hold({.scroll = 0.f, .camera = true});
    w.frames(30);  // a hold, not a tap
    ASSERT_TRUE(c.rotating);
    w.input().hold({.scroll = 0.1f});
    // Exactly one frame, since held scroll acts on each: 0.1 x 5 takes 0.5 off the distance.
    w.frame();
    EXPECT_FLOAT_EQ(c.zoomDistance, 6.0f);
    // A scroll of 1 is worth 5 m a frame, so the second frame at the latest would pass either
    // limit: 6 + 5 stops at 10, and 10 - 5 - 5 stops at 1.45.
    w.input().hold({.scroll = -1.f});
    w.frames(3);
    EXPECT_FLOAT_EQ(c.zoomDistance, 10.f);
    w.input().hold({.scroll = 1.f});
    w.frames(3);
    EXPECT_FLOAT_EQ(c.zoomDistance, 1.45f);
    w.input().hold({.scroll = 0.f, .camera = false});
    w.seconds(1);
    EXPECT_TRUE(c.thirdPersonActive);
    EXPECT_NEAR(behind(w), 1.45f, 0.05f);
}

TEST(ThirdPerson, AimingZoomsToMinZoomOnceTheGunIsReadyAndLettingGoRestores) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    // With a first-person sight, aiming would leave third person and there would be no zoom to
    // observe.
    w.get<Weapon>("/Player/WeaponHolder/Rifle").firstPersonSight = false;
    ASSERT_EQ(w.weapons().SwitchWeapon(1), WeaponSwitch::Switched);
    w.input().hold({.aim = true});
    // Twenty frames are 0.33 s: the old distance is saved already, but the zoom waits. Fifteen
    // more make 0.58 s, past the ready time.
    w.frames(20);  // ready after 0.5 s
    EXPECT_TRUE(c.zoomState);
    EXPECT_FLOAT_EQ(c.previousZoomDist, 6.5f);
    EXPECT_FLOAT_EQ(c.zoomDistance, 6.5f);
    w.frames(15);
    EXPECT_FLOAT_EQ(c.zoomDistance, 1.45f);
    w.input().hold({.aim = false});
    w.frame();
    EXPECT_FALSE(c.zoomState);
    EXPECT_FLOAT_EQ(c.zoomDistance, 6.5f);
}

TEST(ThirdPerson, AFirstPersonSightDropsToFirstPersonWhileAimingAndComesBack) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    ASSERT_EQ(w.weapons().SwitchWeapon(1), WeaponSwitch::Switched);
    w.input().hold({.aim = true});
    w.frames(20);
    EXPECT_TRUE(c.thirdPersonActive);  // not ready yet
    w.frames(15);
    EXPECT_FALSE(c.thirdPersonActive);
    // Remembers that aiming caused the change, so that letting go returns to third person without
    // a tap.
    EXPECT_TRUE(c.tpScopeState);
    EXPECT_NEAR(w.cam().position().z, 0, 0.05f);  // at the eyes
    w.input().hold({.aim = false});
    w.frame();
    EXPECT_TRUE(c.thirdPersonActive);
    EXPECT_FALSE(c.tpScopeState);
}

TEST(ThirdPerson, PitchStaysWithinItsLimits) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    w.input().hold({.look = Vec2{0, 10}});
    // Twelve frames of 10 degrees ask for 120 and stop at 85; twenty-four the other way ask for
    // 240 and stop at -25.
    w.frames(12);
    EXPECT_FLOAT_EQ(c.vertical, 85);
    w.input().hold({.look = Vec2{0, -10}});
    w.frames(24);
    EXPECT_FLOAT_EQ(c.vertical, -25);
}

TEST(ThirdPerson, TheCameraNeverPassesThePivotWhileTheZoomStillEasesIn) {
    // Entering third person with a wall at the player's back: the correction is measured
    // against 6.5 m while the zoom starts at 0.45.
    CameraWorld w;
    // The sphere stops about 0.2 m out, so the correction is near 0.2 - 6.5 - 0.5 = -6.8. Added
    // unchecked to a zoom still below 2 m, it would put the camera metres in front of the player.
    w.add_wall(0.5f);
    w.frames(5);
    w.input().hold({.camera = true});
    for (int i = 0; i < 30; ++i) {
        w.frame();
        ASSERT_LE(w.cam().position().z, 1e-3f) << "in front of the player at frame " << i;
    }
    EXPECT_GE(behind(w), 0.f);
    EXPECT_LE(behind(w), 0.5f);
}

TEST(ThirdPerson, WalkingTurnsTheRigWithTheOrbitAndStandingStillOrbitsTheCameraAlone) {
    CameraWorld w;
    settle_third_person(w);
    CameraControl& c = w.cc();
    EXPECT_TRUE(c.idleRotating);
    EXPECT_TRUE(w.look().idleOrbit);
    w.input().hold({.move = Vec2{0, 1}});
    w.frames(10);
    EXPECT_FALSE(c.idleRotating);
    EXPECT_TRUE(c.angleState);
    EXPECT_FALSE(w.look().idleOrbit);
    // The rig (which aims) sits where the camera is.
    EXPECT_LT(distance(w.rig().position(), w.cam().position()), 1e-3f);
    // The player has walked along +z, so adding the body's z turns the camera's place in the world
    // back into a distance from the player.
    EXPECT_GT(behind(w) + w.body().position().z, 6.f);
}

}  // namespace
}  // namespace gw::test
