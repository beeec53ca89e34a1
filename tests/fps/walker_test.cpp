/*
 * Tests the walker's movement in metres and seconds, with input held over counted frames at 60 to
 * the second. Arena supplies a floor and a wall as navigation geometry, and a test places the
 * player with warp() before it measures the distance walked. Stance, lean and jump are checked
 * through the walker's fields and through the objects it moves: the capsule, the lean point and
 * the view.
 */
#include <cmath>

#include "fps_fixture.hpp"

namespace gw::test {
namespace {

// A 20 x 20 m floor with a wall across the middle (x = 0, z from -4 to 4, 1 m thick).
constexpr const char* kFloor = R"([
  {"name": "Nav", "components": [{"type": "NavMeshSurface", "cellSize": 0.2, "cellHeight": 0.1,
     "agentRadius": 0.4, "agentHeight": 1.8, "agentMaxClimb": 0.4}]},
  {"name": "Floor", "position": [0, -0.05, 0],
   "components": [{"type": "NavMeshGeometry", "size": [20, 0.1, 20]}]},
  {"name": "Wall", "position": [0, 1, 0],
   "components": [{"type": "NavMeshGeometry", "size": [1, 2, 8], "walkable": false}]}
])";

struct Arena : FpsWorld {
    Arena() {
        load(kFloor);
        load(kPlayer);
    }
    Vec3 feet() { return at("/Player").position(); }
};

TEST(FPSWalker, MovesAtTheSpeedOfItsStanceAlongTheBodysFacing) {
    struct Case {
        const char* what;
        float yaw;
        InputHold hold;
        Vec3 travel;  // in one second
    };
    // Speeds are 4 walking, 6.5 sprinting, 2 crouched and 1 prone. A diagonal keeps the 4, so each
    // axis gets 4 / √2 = 2.828. Sprint without forward input stays at walking speed, and prone
    // wins when crouch is held too.
    const Case cases[] = {
        {"walk forward", 0, {.move = Vec2{0, 1}}, {0, 0, 4}},
        {"walk back", 0, {.move = Vec2{0, -1}}, {0, 0, -4}},
        {"strafe right", 0, {.move = Vec2{1, 0}}, {4, 0, 0}},
        {"forward, turned right", 90, {.move = Vec2{0, 1}}, {4, 0, 0}},
        {"diagonal keeps the speed", 0, {.move = Vec2{1, 1}}, {2.828f, 0, 2.828f}},
        {"sprint", 0, {.move = Vec2{0, 1}, .sprint = true}, {0, 0, 6.5f}},
        {"sprint needs forward", 0, {.move = Vec2{1, 0}, .sprint = true}, {4, 0, 0}},
        {"crouched", 0, {.move = Vec2{0, 1}, .crouch = true}, {0, 0, 2}},
        {"prone", 0, {.move = Vec2{0, 1}, .crouch = true, .prone = true}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena w;
        // Leaves room for each case: the longest run ends at z 4.5, and strafing right ends at x
        // -2, short of the wall.
        w.walker().warp({-6, 0, -2});
        w.look().set_angles(c.yaw, 0);
        w.frame();
        // Taken after one frame without input, so what the warp and the turn do to the position is
        // not counted as travel.
        const Vec3 start = w.feet();
        w.input().hold(c.hold);
        w.frames(60);
        const Vec3 d = w.feet() - start;
        EXPECT_NEAR(d.x, c.travel.x, 0.1f);
        EXPECT_NEAR(d.z, c.travel.z, 0.1f);
        EXPECT_NEAR(w.feet().y, 0, 0.15f);  // on the floor
        EXPECT_TRUE(w.walker().moving);
    }
}

TEST(FPSWalker, WallsStopIt) {
    Arena w;
    w.walker().warp({-3, 0, 0});
    w.look().set_angles(90, 0);  // facing the wall
    w.input().hold({.move = Vec2{0, 1}});
    // Two seconds at 4 m/s would cover 8 m, far past the wall. Its face is at x -0.5, and the mesh
    // keeps an agent of radius 0.4 off it, which puts the feet near -0.9.
    w.frames(120);
    EXPECT_LT(w.feet().x, -0.5f);
    EXPECT_GT(w.feet().x, -1.3f);  // it got there
    w.frame();
    // The forward input is still held, so the velocity reports the movement achieved and not the
    // one asked for.
    EXPECT_LT(std::fabs(w.walker().velocity.x), 0.05f);
}

TEST(FPSWalker, StanceSetsTheCapsuleAndTheHeadTheViewFollows) {
    Arena w;
    w.frame();
    EXPECT_FLOAT_EQ(w.walker().capsuleHeight, 2);
    w.input().hold({.crouch = true});
    w.frames(60);
    FPSWalker& k = w.walker();
    EXPECT_TRUE(k.crouched);
    EXPECT_FLOAT_EQ(k.capsuleHeight, 1.2f);
    EXPECT_FLOAT_EQ(k.headHeight, 1.0f);
    CapsuleCollider& cap = *w.at("/Player").get_component<CapsuleCollider>();
    EXPECT_FLOAT_EQ(cap.height, 1.2f);
    // Half the height of 1.2, which keeps the bottom of the capsule at the feet while the top
    // comes down.
    EXPECT_FLOAT_EQ(cap.center.y, 0.6f);
    EXPECT_NEAR(w.at("/Player/PlayerCamera").local_position().y, 1.0f, 0.01f);

    w.input().hold({.crouch = false});
    w.frames(30);
    EXPECT_FALSE(k.crouched);
    EXPECT_FLOAT_EQ(k.capsuleHeight, 2);
}

TEST(FPSWalker, JumpsAndLands) {
    Arena w;
    w.walker().warp({-5, 0, -8});
    w.frame();
    w.input().hold({.jump = true});
    w.frame();
    w.input().hold({.jump = false});
    FPSWalker& k = w.walker();
    EXPECT_TRUE(k.jumping);
    float top = 0;
    int frames = 0;
    // The limit of 120 frames ends the loop even if the player never lands; the check after it
    // then fails instead of the test hanging.
    while (k.jumping && frames < 120) {
        w.frame();
        top = std::max(top, w.feet().y);
        ++frames;
    }
    EXPECT_FALSE(k.jumping);
    EXPECT_TRUE(k.grounded);
    // A start at 4.5 m/s against a gravity of 15 rises 20.25 / 30 = 0.675 m. The time in the air
    // is 9 / 15 = 0.6 s, or 36 frames.
    EXPECT_NEAR(top, 4.5f * 4.5f / (2 * 15.f), 0.05f);  // v² / 2g
    EXPECT_NEAR(frames / 60.f, 2 * 4.5f / 15.f, 0.05f);
    EXPECT_NEAR(w.feet().y, 0, 0.15f);
}

TEST(FPSWalker, LeansTheHeadAndTheLeanPoint) {
    Arena w;
    w.input().hold({.lean = -1});
    w.frames(30);
    EXPECT_FLOAT_EQ(w.walker().leanAmt, -1);
    // A full lean to the left moves the head by half a metre, and the lean point and the view take
    // the same offset.
    EXPECT_FLOAT_EQ(w.walker().leanPos, -0.5f);
    EXPECT_FLOAT_EQ(w.at("/Player/LeanPoint").local_position().x, -0.5f);
    EXPECT_FLOAT_EQ(w.at("/Player/PlayerCamera").local_position().x, -0.5f);
}

TEST(FPSWalker, WithoutANavigationMeshItWalksFreely) {
    FpsWorld w;
    w.load(kPlayer);
    w.input().hold({.move = Vec2{0, 1}});
    w.frames(30);
    // Half a second at 4 m/s, the same speed as on the mesh.
    EXPECT_NEAR(w.at("/Player").position().z, 2, 0.05f);
}

TEST(FPSWalker, StandsStillWhilePaused) {
    Arena w;
    w.walker().warp({-5, 0, -8});
    w.host.set_time_scale(0);
    w.input().hold({.move = Vec2{0, 1}});
    w.frames(30);
    EXPECT_NEAR(w.feet().z, -8, 0.15f);
}

}  // namespace
}  // namespace gw::test
