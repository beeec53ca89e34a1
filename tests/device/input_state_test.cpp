/*
 * Checks how InputState turns hold calls into held, pressed and released, and how its axes behave.
 * Input is set through hold or hold_json, and begin_frame then settles the button edges for the
 * frame, so it has to run before anything reads them. ToggleReader looks from a component's
 * update; the other tests ask InputState directly. hold_json returns an empty string on success
 * and the error text otherwise.
 */
#include <gtest/gtest.h>

#include "platform/device/input_state.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

using B = InputButton;

// Reads the camera toggle the way a camera controller does, once per update.
struct ToggleReader : Component {
    // Each counts the updates in which the answer was true, since a bool adds 0 or 1.
    int pressed = 0, held = 0, released = 0;
    void update() override {
        auto& in = host().service<InputState>();
        pressed += in.pressed(B::CameraToggle);
        held += in.held(B::CameraToggle);
        released += in.released(B::CameraToggle);
    }
};

TEST(Input, PressedIsTheFirstFrameOfAHold) {
    Host host;
    auto& reader = host.create_object("Camera").add_component<ToggleReader>();
    InputState& in = host.service<InputState>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Comes before host.frame() so that the reader's update sees this frame's edges and
            // not those of the frame before.
            in.begin_frame();
            host.frame();
        }
    };
    ASSERT_EQ(in.hold_json({{"camera", true}}), "");
    frames(5);
    EXPECT_EQ(reader.pressed, 1);
    EXPECT_EQ(reader.held, 5);
    ASSERT_EQ(in.hold_json({{"fire", true}}), "");  // other keys leave the toggle held
    frames(5);
    EXPECT_EQ(reader.pressed, 1);
    EXPECT_EQ(reader.held, 10);
    ASSERT_EQ(in.hold_json({{"camera", false}}), "");
    frames(5);
    EXPECT_EQ(reader.released, 1);
    // Still 10: the frame that reports the release no longer counts as held.
    EXPECT_EQ(reader.held, 10);
    EXPECT_TRUE(in.held(B::Fire));
}

TEST(Input, EdgesBetweenFrames) {
    struct Step {
        std::vector<bool> holds;  // hold(Fire, v) calls before the frame
        bool held, pressed, released;
    };
    // The steps share one InputState, so each starts from what the last one left. In step 3 Fire
    // is held, let go and held again before the frame: it ends held, with both edges set. In the
    // last step it goes down and up, so held is false while both edges are true.
    const Step steps[] = {
        {{true}, true, true, false},
        {{}, true, false, false},           // still held: no second press
        {{true}, true, false, false},       // holding what is held is no press
        {{false, true}, true, true, true},  // let go and pressed again: both edges count
        {{false}, false, false, true},
        {{}, false, false, false},
        {{true, false}, false, true, true},  // a tap shorter than a frame still counts
    };
    Host host;
    InputState& in = host.service<InputState>();
    int n = 0;
    for (const Step& s : steps) {
        for (bool v : s.holds)
            in.hold(B::Fire, v);
        in.begin_frame();
        EXPECT_EQ(in.held(B::Fire), s.held) << "step " << n;
        EXPECT_EQ(in.pressed(B::Fire), s.pressed) << "step " << n;
        EXPECT_EQ(in.released(B::Fire), s.released) << "step " << n;
        // No step touches Aim, so an edge on Fire must not leak into another button.
        EXPECT_FALSE(in.pressed(B::Aim));
        ++n;
    }
}

TEST(Input, AxesKeepTheirValuesUntilChanged) {
    Host host;
    InputState& in = host.service<InputState>();
    // Only move and lean show clamping: move x goes from 2 to 1 and lean from -4 to -1, while look
    // keeps its 3.
    in.hold({.move = Vec2{2, -0.5f}, .look = Vec2{3, -1}, .lean = -4, .scroll = 0.25f});
    EXPECT_EQ(in.move(), (Vec2{1, -0.5f})) << "movement is clamped to -1..1";
    EXPECT_FLOAT_EQ(in.lean(), -1);
    // Members left out of the call keep their values, so look is still (3, -1) afterwards.
    in.hold({.sprint = true});
    EXPECT_EQ(in.look(), (Vec2{3, -1}));
    EXPECT_FLOAT_EQ(in.get_axis("Mouse Scroll Wheel"), 0.25f);
    EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(in.get_axis("Vertical"), -0.5f);
    EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(in.get_axis("Mouse Y"), -1);
    // Not a known axis name, unlike "Mouse Scroll Wheel". It reads as 0, and asking twice logs a
    // single error.
    EXPECT_EQ(in.get_axis("Mouse Wheel"), 0);
    EXPECT_EQ(in.get_axis("Mouse Wheel"), 0);
    int errors = 0;
    for (auto& l : host.log().lines())
        errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);

    // Resets movement as well as buttons.
    in.release_all();
    EXPECT_EQ(in.move(), (Vec2{0, 0}));
    EXPECT_FALSE(in.held(B::Sprint));

    EXPECT_EQ(in.cursor_lock_state(), CursorLockMode::None);
    in.set_cursor_lock_state(CursorLockMode::Locked);
    in.set_cursor_visible(false);
    EXPECT_EQ(in.cursor_lock_state(), CursorLockMode::Locked);
    EXPECT_FALSE(in.cursor_visible());
}

TEST(Input, ScenarioInputStep) {
    Host host;
    InputState& in = host.service<InputState>();
    ASSERT_EQ(in.hold_json(Json::parse(R"({"move": [0, 1], "look": [2, 0], "lean": 0.5,
        "scroll": -1, "fire": true, "aim": true, "reload": true, "sprint": true, "crouch": true,
        "prone": true, "jump": true, "use": true, "grenade": true, "melee": true,
        "camera": true})")),
              "");
    in.begin_frame();
    // Walks the buttons by number, so one added to the enum also needs its key in the JSON above
    // or this check fails.
    for (std::size_t i = 0; i < kInputButtonCount; ++i) {
        auto b = static_cast<InputButton>(i);
        EXPECT_TRUE(in.held(b) && in.pressed(b)) << InputState::button_name(b);
    }
    EXPECT_FLOAT_EQ(in.lean(), 0.5f);
    EXPECT_FLOAT_EQ(in.scroll(), -1);

    struct Bad {
        const char* input;
        const char* error;
    };
    // Out-of-range lean is an error here, whereas hold clamps it. The types are strict too: 1 is
    // not accepted for true, nor true for a number.
    const Bad bad[] = {
        {R"({"move": [1]})", "move takes [x, y]"},
        {R"({"look": "left"})", "look takes [x, y]"},
        {R"({"lean": 2})", "lean is from -1 to 1"},
        {R"({"scroll": true})", "scroll takes a number"},
        {R"({"fire": 1})", "fire takes true or false"},
        {R"({"shoot": true})", "unknown input 'shoot'"},
        {R"({"fire": false, "dance": true})", "unknown input 'dance'"},
        {R"([true])", "input takes an object"},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(in.hold_json(Json::parse(b.input)), b.error) << b.input;
    // The "dance" case also says fire is false. Fire staying held shows that the whole object is
    // checked before any of it is applied.
    EXPECT_TRUE(in.held(B::Fire)) << "a rejected step holds nothing";
    EXPECT_EQ(in.move(), (Vec2{0, 1}));
}

}  // namespace
}  // namespace gw
