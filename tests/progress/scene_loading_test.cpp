/*
 * Follows the loading routine frame by frame, from its one-second wait to the moment the next
 * scene takes over. LoadWorld replaces the empty HomeScreen with a panel whose Loader starts the
 * routine, and the tests then read the log, the bar's fill and the count of ready calls. The log
 * is compared whole, so an extra line from anywhere fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.hpp"
#include "platform/ui/image.hpp"
#include "progress/scene_loading.hpp"

namespace gw {
namespace {

// A screen that starts the loading routine towards `scene` as it starts.
struct Loader : Component {
    std::string scene;
    Ref<Image> bar;
    int ready_calls = 0;
    void start() override {
        start_routine(LoadSceneWithBar(host(), scene, bar, [this] { ++ready_calls; }));
    }
};

struct LoadWorld : test::FlowWorld {
    // Both point into the HomeScreen objects, so they may be read only until another scene
    // replaces it (frame 63 in the first test).
    Loader* loader = nullptr;
    Image* bar = nullptr;

    explicit LoadWorld(std::string target) {
        scenes.scenes["HomeScreen"] = [this, target](Host& h) {
            // The objects are created unawake so that scene and bar are filled in before start()
            // hands them to the routine.
            Object& panel = h.create_unawake("LoadingPanel");
            Object& fill = h.create_unawake("Fill", &panel);
            bar = &fill.add_component<Image>();  // authored full, as a bar picture would be
            loader = &panel.add_component<Loader>();
            loader->scene = target;
            loader->bar = Ref<Image>(bar);
            return std::vector<Object*>{&panel};
        };
        host().load_scene_now("HomeScreen");
    }
    std::vector<std::string> log_texts() {
        std::vector<std::string> out;
        for (const LogLine& l : host().log().lines())
            out.push_back(l.text);
        return out;
    }
};

TEST(SceneLoading, WaitsASecondThenShowsProgressUpToNinetyPercentAndHandsOver) {
    LoadWorld f("LevelSelection");
    // Frame 1 starts the routine; its wait ends on frame 61.
    for (int frame = 1; frame <= 60; ++frame) {
        f.host().frame();
        ASSERT_TRUE(f.log_texts().empty()) << "frame " << frame;
        ASSERT_EQ(f.bar->fill_amount(), 1.f) << "the bar is untouched during the wait";
    }
    f.host().frame();  // 61: the background load starts, nothing prepared yet
    EXPECT_EQ(f.log_texts(), std::vector<std::string>{"0"});
    EXPECT_EQ(f.bar->fill_amount(), 0.f);
    EXPECT_EQ(f.loader->ready_calls, 0);
    f.host().frame();  // 62: prepared and held at 0.9: ready, activation allowed
    EXPECT_EQ(f.log_texts(), (std::vector<std::string>{"0", "0.9"}));
    EXPECT_FLOAT_EQ(f.bar->fill_amount(), 0.9f);
    EXPECT_EQ(f.loader->ready_calls, 1);
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
    f.host().frame();  // 63: the new scene has replaced the old one, routine and all
    EXPECT_EQ(f.host().active_scene(), "LevelSelection");
    EXPECT_EQ(f.find("/LoadingPanel"), nullptr);
    EXPECT_EQ(f.log_texts(), (std::vector<std::string>{"0", "0.9"}));
}

TEST(SceneLoading, ASceneOutsideTheBuildNeverGetsReadyAndTheScreenGoesOn) {
    LoadWorld f("NoSuchScene");
    // 61 frames reach the start of the load, and 30 more show that it never moves on. The bar at 0
    // instead of its authored 1 proves that the routine did get past its wait.
    f.host().run_frames(61 + 30);
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
    EXPECT_TRUE(f.host().log().contains("scene \"NoSuchScene\" is not in the build's scene list"));
    EXPECT_EQ(f.bar->fill_amount(), 0.f);
    EXPECT_EQ(f.loader->ready_calls, 0);
}

TEST(SceneLoading, ProgressTextIsTheShortestThatReadsBack) {
    EXPECT_EQ(shortest_float_text(0.9f), "0.9");
    EXPECT_EQ(shortest_float_text(0.f), "0");
    EXPECT_EQ(shortest_float_text(1.f), "1");
    // In single precision the sum rounds to the same value as 0.3f; in double it would print as
    // 0.30000000000000004.
    EXPECT_EQ(shortest_float_text(0.1f + 0.2f), "0.3");
    // Eight digits are needed: 0.3333333 reads back as the next lower float.
    EXPECT_EQ(shortest_float_text(1.f / 3), "0.33333334");
}

}  // namespace
}  // namespace gw
