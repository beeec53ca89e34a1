#include <gtest/gtest.h>

#include <algorithm>

#include "flow_fixture.hpp"
#include "progress/logo.hpp"

namespace gw {
namespace {

// The splash as the build has it: the logo picture starts from nothing.
Json splash_objects(bool with_logo = true) {
    Json logo = {{"type", "Logo"}};
    if (with_logo) logo["LogoBgimg"] = "/LogoBgimg";
    return Json::array({{{"name", "Splash"}, {"components", Json::array({logo})}},
                        {{"name", "LogoBgimg"}, {"scale", {0, 0, 0}}}});
}

TEST(Splash, LogoPopsAfterASecondAndHomeScreenLoadsThreeSecondsAfterStart) {
    test::FlowWorld f;
    f.define("Splash", splash_objects());
    f.host().load_scene_now("Splash");
    Object& logo = *f.find("/LogoBgimg");
    const Logo& l = *f.find("/Splash")->get_component<Logo>();
    EXPECT_FLOAT_EQ(l.size, 0.11f);

    // Start runs in frame 1 (game time 1/60 s). At 60 fps: the pop starts on frame 61 (1 s
    // later) and lands 0.75 s after, on frame 106; the home screen is asked for on frame 181
    // (3 s after the start) and replaces the splash at the start of frame 182.
    float peak = 0;
    for (int frame = 1; frame <= 181; ++frame) {
        f.host().frame();
        ASSERT_EQ(f.host().active_scene(), "Splash") << "frame " << frame;
        Vec3 s = logo.local_scale();
        if (frame <= 61) {
            ASSERT_EQ(s, Vec3::zero()) << "frame " << frame;
        } else if (frame >= 106) {
            ASSERT_EQ(s, (Vec3{0.11f, 0.11f, 0})) << "frame " << frame;
        } else {
            ASSERT_GT(s.x, 0.f) << "frame " << frame;
            ASSERT_EQ(s.x, s.y);
            ASSERT_EQ(s.z, 0.f);
        }
        peak = std::max(peak, s.x);
    }
    EXPECT_GT(peak, 0.11f) << "ease-out-back overshoots before it settles";
    f.host().frame();
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
    EXPECT_NEAR(f.host().time(), 182 / 60.0, 1e-9);
    EXPECT_EQ(f.find("/Splash"), nullptr);
}

TEST(Splash, WithoutALogoPictureTheHomeScreenStillComesOnTime) {
    test::FlowWorld f;
    f.define("Splash", splash_objects(false));
    f.host().load_scene_now("Splash");
    f.host().run_frames(181);
    EXPECT_EQ(f.host().active_scene(), "Splash");
    EXPECT_TRUE(f.host().log().contains("Logo on '/Splash' has no LogoBgimg to show"));
    f.host().frame();
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
}

TEST(Splash, AGamePauseHoldsTheSplash) {
    // Waits are in game time: with the time scale at 0 nothing moves on.
    test::FlowWorld f;
    f.define("Splash", splash_objects());
    f.host().load_scene_now("Splash");
    f.host().frame();
    f.host().set_time_scale(0);
    f.host().run_frames(400);
    EXPECT_EQ(f.host().active_scene(), "Splash");
    EXPECT_EQ(f.find("/LogoBgimg")->local_scale(), Vec3::zero());
    f.host().set_time_scale(1);
    f.host().run_frames(181);
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
}

}  // namespace
}  // namespace gw
