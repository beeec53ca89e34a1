/*
 * Tests how MouseLook splits a look direction: yaw turns the player's body and pitch turns the
 * view object below it. Angles reach it in three ways, each covered here: look input added frame
 * by frame, the rotations placed in the scene, and aim_at with a world point. The last tests cover
 * aim_player_at, which finds the player's MouseLook and points it at a target object.
 */
#include <cmath>

#include "fps_fixture.hpp"
#include "platform/fps/aim.hpp"

namespace gw::test {
namespace {

float body_yaw(FpsWorld& w) {
    return to_euler(w.at("/Player").local_rotation()).y;
}

TEST(MouseLook, LookInputTurnsTheBodyAboutYAndTheViewAboutX) {
    FpsWorld w;
    w.load(kPlayer);
    // Look input counts as degrees per frame: ten frames of (3, 2) give yaw 30 and pitch 20.
    w.input().hold({.look = Vec2{3, 2}});
    w.frames(10);
    MouseLook& m = w.look();
    EXPECT_NEAR(m.yaw, 30, 1e-3f);
    EXPECT_NEAR(m.pitch, 20, 1e-3f);
    EXPECT_NEAR(body_yaw(w), 30, 1e-2f);
    // The view looks up (pitch up is a negative turn about x) and carries no yaw of its own.
    const Vec3 view = to_euler(w.at("/Player/PlayerCamera").local_rotation());
    // A pitch of 20 upwards is a turn of -20 about x, which reads back as 340.
    EXPECT_NEAR(view.x, 340, 1e-2f);
    EXPECT_NEAR(view.y, 0, 1e-2f);
    const Vec3 f = w.at("/Player/PlayerCamera").forward();
    EXPECT_GT(f.y, 0);
    EXPECT_GT(f.x, 0);
}

TEST(MouseLook, YawReadsBackFrom0To360AndPitchStopsAtItsLimits) {
    FpsWorld w;
    w.load(kPlayer);
    // Six frames of -5 make -30, read back as 330. Six of -20 would make -120, but the pitch stops
    // at -70.
    w.input().hold({.look = Vec2{-5, -20}});
    w.frames(6);
    EXPECT_NEAR(w.look().yaw, 330, 1e-3f);
    EXPECT_NEAR(body_yaw(w), 330, 1e-2f);
    EXPECT_FLOAT_EQ(w.look().pitch, -70);
    // Yaw goes 330 + 120 = 450, which wraps to 90. Pitch climbs from the limit itself, -70, -20,
    // 30, then 80 cut to 70; had the overshoot to -120 been kept, it would end at 30.
    w.input().hold({.look = Vec2{40, 50}});
    w.frames(3);
    EXPECT_NEAR(w.look().yaw, 90, 1e-3f);
    EXPECT_FLOAT_EQ(w.look().pitch, 70);
}

TEST(MouseLook, DisabledItTurnsNothing) {
    FpsWorld w;
    w.load(kPlayer);
    w.look().set_enabled(false);
    w.input().hold({.look = Vec2{3, 2}});
    w.frames(10);
    EXPECT_EQ(w.look().yaw, 0);
    EXPECT_EQ(w.look().pitch, 0);
    EXPECT_NEAR(body_yaw(w), 0, 1e-3f);
}

TEST(MouseLook, TakesItsAnglesFromTheScenePlacement) {
    FpsWorld w;
    w.load(R"([{"name": "Body", "rotation": [0, 200, 0], "children": [
        {"name": "View", "rotation": [-15, 0, 0], "components": [{"type": "MouseLook"}]}]}])");
    // No frame has run yet, so the angles must be there as soon as the scene is loaded: yaw from
    // the parent's rotation, pitch from the view's own with the sign turned.
    MouseLook& m = w.get<MouseLook>("/Body/View");
    EXPECT_NEAR(m.yaw, 200, 1e-3f);
    EXPECT_NEAR(m.pitch, 15, 1e-3f);
}

TEST(MouseLook, AimAtFacesThePointWithBothAngles) {
    FpsWorld w;
    w.load(kPlayer);
    MouseLook& m = w.look();
    Object& view = w.at("/Player/PlayerCamera");
    struct Case {
        Vec3 point;
        float yaw, pitch;
    };
    // Angles are measured from the view at height 1.8. For (-5, 6.8, 5) the rise is 5 over a level
    // distance of 7.07, hence 35.26 degrees. The last point would need about 87 degrees and is
    // held at 70.
    const Case cases[] = {
        {{10, 1.8f, 0}, 90, 0},   {{0, 1.8f, -10}, 180, 0}, {{-5, 6.8f, 5}, 315, 35.26f},
        {{0, -8.2f, 10}, 0, -45}, {{0, 20, 1}, 0, 70},  // clamped
    };
    for (const Case& c : cases) {
        m.aim_at(c.point);
        EXPECT_NEAR(m.yaw, c.yaw, 0.05f);
        EXPECT_NEAR(m.pitch, c.pitch, 0.05f);
        // At the limit the view cannot face the point, so the direction is compared for the other
        // cases alone.
        if (c.pitch < 70) {
            const Vec3 want = normalized(c.point - view.position());
            const Vec3 f = view.forward();
            EXPECT_NEAR(dot(f, want), 1, 1e-4f);
        }
    }
}

TEST(AimPlayerAt, TurnsTheViewToTheCentreOfTheTargetsEnabledColliders) {
    FpsWorld w;
    w.load(kPlayer);
    w.load(R"([
      {"name": "Zombie", "position": [10, 0, 10], "components": [
         {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
         {"type": "SphereCollider", "radius": 1.2, "isTrigger": true, "center": [0, 0.9, 0]},
         {"type": "BoxCollider", "enabled": false, "center": [0, 50, 0]}]},
      {"name": "Post", "position": [-10, 1.8, 0]}
    ])");
    // The disabled box sits 50 m up, so counting it would move the point far from 0.9. The trigger
    // shares the capsule's centre.
    EXPECT_NEAR(length(aim_point_of(w.at("/Zombie")) - Vec3{10, 0.9f, 10}), 0, 1e-4f);
    // An empty string means success; otherwise the text names what was missing.
    EXPECT_EQ(aim_player_at(w.host, w.at("/Zombie")), "");
    EXPECT_NEAR(w.look().yaw, 45, 0.01f);
    const Vec3 want = normalized(Vec3{10, 0.9f, 10} - Vec3{0, 1.8f, 0});
    EXPECT_NEAR(dot(w.at("/Player/PlayerCamera").forward(), want), 1, 1e-5f);

    EXPECT_EQ(aim_player_at(w.host, w.at("/Post")), "");  // no colliders: its position
    EXPECT_NEAR(w.look().yaw, 270, 0.01f);
    EXPECT_NEAR(w.look().pitch, 0, 0.01f);
}

TEST(AimPlayerAt, SaysWhatIsMissing) {
    FpsWorld w;
    Object& target = w.host.create_object("Target");
    EXPECT_NE(aim_player_at(w.host, target).find("no FPSPlayer"), std::string::npos);
    w.load(R"([{"name": "P", "components": [{"type": "FPSPlayer"}]}])");
    EXPECT_NE(aim_player_at(w.host, target).find("has no MouseLook"), std::string::npos);
}

}  // namespace
}  // namespace gw::test
