/*
 * Checks a component that scales an object up and down with tweens, by loading small Json scenes
 * and comparing the scale after an exact number of frames. The scaling is started in two ways: by
 * enabling and disabling the component when its toggle is set, or by calling its operations by
 * name. PopWorld holds the world and both objects for a test, and its tween count shows whether an
 * animation is still running or was ever started. The last test covers the values that are refused
 * while a scene loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/refs.hpp"
#include "platform/tween/easing.hpp"
#include "platform/tween/tween_service.hpp"
#include "platform/tween/types.hpp"
#include "story/coustom_scale_effect.hpp"
#include "story/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

void register_scale_test_types(TypeRegistry& r) {
    register_tween_types(r);
    register_story_types(r);
}

// One object "Pop" (scale 1) carrying the effect with `fields`, and an object "Other".
struct PopWorld {
    test::TestWorld w{register_scale_test_types};

    // Loading also enables the component, so with the toggle set the growth has already begun when
    // this returns, before any frame has run.
    CoustomScaleEffect& load(Json fields) {
        fields["type"] = "CoustomScaleEffect";
        w.load(Json::array({{{"name", "Pop"}, {"components", Json::array({fields})}},
                            {{"name", "Other"}, {"scale", {3, 3, 3}}}}));
        return w.get<CoustomScaleEffect>("/Pop");
    }
    Object& pop() { return *w.host.find_path("/Pop"); }
    Object& other() { return *w.host.find_path("/Other"); }
    std::size_t tweens() { return w.host.service<TweenService>().count(); }
};

TEST(CoustomScaleEffect, EnabledWithToggleJumpsToZeroThenGrowsLinearlyOverOneAndAHalfSeconds) {
    PopWorld p;
    CoustomScaleEffect& fx =
        p.load({{"isScaleUpAndDownOnToggle", true}, {"maxScaleUp", {2, 2, 2}}});
    // The defaults: linear, 1.5 s up; the target is the component's own object, stored on use.
    EXPECT_EQ(fx.easeType, Easing::linear);
    EXPECT_EQ(fx.target.get(), &p.pop());
    EXPECT_EQ(p.pop().local_scale(), Vec3::zero()) << "the pop starts from nothing at once";
    // Linear growth to 2 over 90 frames adds 2/90 a frame, so frame 45 stands at 1. The last frame
    // is left out of the loop because it must land on the target exactly.
    for (int f = 1; f < 90; ++f) {
        p.w.host.frame();
        ASSERT_NEAR(p.pop().local_scale().x, 2.f * f / 90, 1e-5) << "frame " << f;
    }
    p.w.host.frame();  // 90 frames at 60 fps: 1.5 s
    EXPECT_EQ(p.pop().local_scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(p.tweens(), 0u);
}

TEST(CoustomScaleEffect, DisabledWithToggleShrinksToMinScaleDownOverDownTime) {
    // Switching the component off and hiding its object both count as disabling it; the
    // shrink runs on while the object is hidden.
    for (bool hide_object : {false, true}) {
        PopWorld p;
        CoustomScaleEffect& fx = p.load({{"isScaleUpAndDownOnToggle", true},
                                         {"maxScaleUp", {1, 1, 1}},
                                         {"minScaleDown", {0.2, 0.2, 0.2}},
                                         {"upTime", 0}});
        // No frame has run yet, so the zero up time has to be applied during the load itself.
        EXPECT_EQ(p.pop().local_scale(), Vec3::one()) << "an up time of 0 lands at once";
        if (hide_object)
            p.pop().set_active(false);
        else
            fx.set_enabled(false);
        // The default down time is 0.5 s, or 30 frames. Half way from 1 to 0.2 the scale is 1 -
        // 0.8 / 2 = 0.6.
        p.w.host.run_frames(15);
        EXPECT_NEAR(p.pop().local_scale().x, 0.6f, 1e-5) << hide_object;
        p.w.host.run_frames(15);  // 0.5 s
        EXPECT_NEAR(p.pop().local_scale().x, 0.2f, 1e-6) << hide_object;
        EXPECT_EQ(p.tweens(), 0u);
    }
}

TEST(CoustomScaleEffect, WithoutToggleEnablingAndDisablingChangeNothing) {
    PopWorld p;
    // Both targets differ from the starting scale of 1, so a tween started by mistake would be
    // visible. The 120 frames below outlast the default up time of 90.
    CoustomScaleEffect& fx = p.load({{"maxScaleUp", {2, 2, 2}}, {"minScaleDown", {0, 0, 0}}});
    EXPECT_FALSE(fx.isScaleUpAndDownOnToggle);
    fx.set_enabled(false);
    p.w.host.frame();
    fx.set_enabled(true);
    p.pop().set_active(false);
    p.pop().set_active(true);
    p.w.host.run_frames(120);
    EXPECT_EQ(p.pop().local_scale(), Vec3::one());
    EXPECT_EQ(p.tweens(), 0u);
    EXPECT_FALSE(fx.target) << "no operation ran, so no target was stored";
}

TEST(CoustomScaleEffect, OperationsScaleTheSetTargetWithTheirEasing) {
    PopWorld p;
    CoustomScaleEffect& fx = p.load({{"target", "/Other"},
                                     {"easeType", "backOut"},
                                     {"maxScaleUp", {4, 4, 4}},
                                     {"minScaleDown", {1, 1, 1}},
                                     {"upTime", 1},
                                     {"downTime", 0.5}});
    // As a button binding calls it.
    ASSERT_TRUE(call_operation(p.w.registry, fx, "ScaleUp", {}, p.w.host));
    p.w.host.run_frames(30);
    // From 3 towards 4, half way through a back-out curve: past the target already.
    float w = ease(Easing::backOut, 0.5f);
    // Makes sure the curve overshoots at this point; otherwise the next check couldn't tell
    // back-out from an easing that stays below the target.
    EXPECT_GT(w, 1.f);
    EXPECT_NEAR(p.other().local_scale().x, 3 + 1 * w, 1e-4);
    p.w.host.run_frames(30);
    EXPECT_EQ(p.other().local_scale(), (Vec3{4, 4, 4}));
    // The way down starts from the 4 just reached and takes 0.5 s, so 30 frames complete it.
    ASSERT_TRUE(call_operation(p.w.registry, fx, "ScaleDown", {}, p.w.host));
    p.w.host.run_frames(30);
    EXPECT_EQ(p.other().local_scale(), Vec3::one());
    EXPECT_EQ(p.pop().local_scale(), Vec3::one()) << "its own object is left alone";
}

TEST(CoustomScaleEffect, SceneValuesAreCheckedWhenTheSceneLoads) {
    struct Case {
        Json fields;
        const char* field;
    };
    const Case bad[] = {
        {{{"upTime", -1}}, "upTime"},
        {{{"downTime", -0.01}}, "downTime"},
        {{{"easeType", "wobbly"}}, "easeType"},
    };
    for (const Case& c : bad) {
        PopWorld p;
        // Written out instead of EXPECT_THROW because the path inside the error is checked too: it
        // has to name the field at fault.
        try {
            p.load(c.fields);
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(e.json_path().find(c.field), std::string::npos) << e.what();
        }
    }
    // The loop kind is kept but unused: an easing name or null.
    PopWorld p;
    CoustomScaleEffect& fx = p.load({{"loopType", "punch"}});
    ASSERT_TRUE(fx.loopType.has_value());
    EXPECT_EQ(*fx.loopType, Easing::punch);
    // The temporary world lives until the end of the full expression, so the reference that load
    // returns is still valid when the field is read.
    EXPECT_FALSE(PopWorld().load({{"loopType", nullptr}}).loopType.has_value());
}

}  // namespace
}  // namespace gw
