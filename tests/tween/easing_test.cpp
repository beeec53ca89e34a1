/*
 * Checks the easing curves in three ways: as a table of names, as functions from time to weight,
 * and as values that a scene load reads into component fields. The curve tests call ease()
 * directly and compare it with formulas worked out in the test, then probe the ends and
 * out-of-range input. The load test goes through the whole path instead: register_types fills a
 * TestWorld's registry, load() parses JSON into a Popper, and the test reads the fields back or
 * catches the LoadError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/easing.hpp"
#include "platform/tween/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// The list is written out by hand so that renaming or dropping an easing fails here, since scenes
// refer to curves by these exact strings.
TEST(Easing, NamesAreTheSceneFileNames) {
    const char* names[] = {
        "linear",        "quadraticIn",    "quadraticOut",     "quadraticInOut",
        "cubicIn",       "cubicOut",       "cubicInOut",       "quarticIn",
        "quarticOut",    "quarticInOut",   "quinticIn",        "quinticOut",
        "quinticInOut",  "sinusoidalIn",   "sinusoidalOut",    "sinusoidalInOut",
        "exponentialIn", "exponentialOut", "exponentialInOut", "circularIn",
        "circularOut",   "circularInOut",  "bounceIn",         "bounceOut",
        "bounceInOut",   "backIn",         "backOut",          "backInOut",
        "elasticIn",     "elasticOut",     "elasticInOut",     "spring",
        "shake",         "punch",
    };
    // Equal sizes plus a successful lookup of each listed name also catch an easing added to the
    // table but not to this list.
    ASSERT_EQ(easing_names().size(), std::size(names));
    for (const char* n : names) {
        std::optional<Easing> e = easing_named(n);
        ASSERT_TRUE(e.has_value()) << n;
        EXPECT_EQ(easing_name(*e), n);
    }
    // An unknown name gives an empty optional, not a default curve. Lookup is case-sensitive, so
    // "Linear" does not find "linear".
    EXPECT_FALSE(easing_named("easeOutBack").has_value());
    EXPECT_FALSE(easing_named("Linear").has_value());

    // The registry holds its own enum description, so its member count is compared with the same
    // list to keep the two from drifting apart.
    TypeRegistry r;
    register_tween_types(r);
    const EnumInfo* info = r.find_enum(typeid(Easing));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Easing");
    EXPECT_EQ(info->members.size(), std::size(names));
}

TEST(Easing, CurvesMatchTheirFormulasAtKeyPoints) {
    const float pi = 3.14159265358979f;
    const float s = 1.70158f;  // the usual back overshoot
    // Four parabolas, picked by where t falls in steps of 1/2.75. For t = 0.5 the second applies
    // (0.364 to 0.727): 7.5625 * (0.5 - 0.5455)^2 + 0.75 = 0.765625. The bounceIn and bounceInOut
    // rows reuse it mirrored, so bounceIn at 0.3 is 1 - bounce_out(0.7), about 0.0694.
    auto bounce_out = [](float t) {
        if (t < 1 / 2.75f) return 7.5625f * t * t;
        if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
        if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
        return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
    };
    struct Case {
        Easing e;
        float t;
        float want;
    };
    // The in-out rows sit at 0.25 or 0.75, inside one half, because the midpoint is 0.5 for both
    // halves and would not tell them apart. The back rows leave the 0 to 1 range: backIn at 0.5 is
    // about -0.088 and backOut about 1.088.
    const Case cases[] = {
        {Easing::linear, 0.3f, 0.3f},
        {Easing::quadraticIn, 0.5f, 0.25f},
        {Easing::quadraticOut, 0.5f, 0.75f},
        {Easing::quadraticInOut, 0.25f, 0.125f},
        {Easing::quadraticInOut, 0.75f, 0.875f},
        {Easing::cubicIn, 0.5f, 0.125f},
        {Easing::cubicOut, 0.5f, 0.875f},
        {Easing::cubicInOut, 0.25f, 4 * 0.25f * 0.25f * 0.25f},
        {Easing::quarticIn, 0.5f, 0.0625f},
        {Easing::quarticOut, 0.5f, 0.9375f},
        {Easing::quarticInOut, 0.25f, 8 * std::pow(0.25f, 4.f)},
        {Easing::quinticIn, 0.5f, 0.03125f},
        {Easing::quinticOut, 0.5f, 0.96875f},
        {Easing::quinticInOut, 0.75f, 1 - 16 * std::pow(0.25f, 5.f)},
        {Easing::sinusoidalIn, 0.5f, 1 - std::cos(pi / 4)},
        {Easing::sinusoidalOut, 0.5f, std::sin(pi / 4)},
        {Easing::sinusoidalInOut, 0.25f, (1 - std::cos(pi / 4)) / 2},
        {Easing::exponentialIn, 0.5f, std::pow(2.f, -5.f)},
        {Easing::exponentialOut, 0.5f, 1 - std::pow(2.f, -5.f)},
        {Easing::exponentialInOut, 0.25f, std::pow(2.f, -5.f) / 2},
        {Easing::circularIn, 0.5f, 1 - std::sqrt(0.75f)},
        {Easing::circularOut, 0.5f, std::sqrt(0.75f)},
        {Easing::circularInOut, 0.25f, (1 - std::sqrt(0.75f)) / 2},
        {Easing::bounceOut, 0.5f, bounce_out(0.5f)},
        {Easing::bounceOut, 0.95f, bounce_out(0.95f)},
        {Easing::bounceIn, 0.3f, 1 - bounce_out(0.7f)},
        {Easing::bounceInOut, 0.25f, (1 - bounce_out(0.5f)) / 2},
        {Easing::backIn, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},
        {Easing::backOut, 0.5f, 1 + (s + 1) * -0.125f + s * 0.25f},
        {Easing::elasticOut, 0.5f,
         std::pow(2.f, -5.f) * std::sin((0.5f - 0.075f) * 2 * pi / 0.3f) + 1},
        {Easing::elasticIn, 0.5f,
         -std::pow(2.f, -5.f) * std::sin((-0.5f - 0.075f) * 2 * pi / 0.3f)},
        {Easing::spring, 0.5f, 1 - 0.5f * std::exp(-2.f) * std::cos(2.25f * pi)},
        {Easing::shake, 1.f / 12, (11.f / 12) * 1.f},
        {Easing::punch, 0.1f, 0.81f},
    };
    // The comparison allows 2e-5 because both sides are float arithmetic that may round in a
    // different order.
    for (const Case& c : cases)
        EXPECT_NEAR(ease(c.e, c.t), c.want, 2e-5) << easing_name(c.e) << " at " << c.t;
    // The symmetric in-out curves pass through the middle.
    for (Easing e : {Easing::quadraticInOut, Easing::cubicInOut, Easing::quarticInOut,
                     Easing::quinticInOut, Easing::sinusoidalInOut, Easing::circularInOut,
                     Easing::backInOut, Easing::exponentialInOut, Easing::bounceInOut})
        EXPECT_NEAR(ease(e, 0.5f), 0.5f, 1e-5) << easing_name(e);
}

// The ends are compared exactly, not within a tolerance, because a tween must land on its target
// value and not merely close to it.
TEST(Easing, EveryCurveStartsAtZeroAndEndsExactly) {
    for (const EasingName& n : easing_names()) {
        // Shake and punch return to 0, so a tween using them finishes at its start value; the
        // other curves finish at 1.
        float end = (n.easing == Easing::shake || n.easing == Easing::punch) ? 0.f : 1.f;
        EXPECT_EQ(ease(n.easing, 0.f), 0.f) << n.name;
        EXPECT_EQ(ease(n.easing, 1.f), end) << n.name;
        EXPECT_EQ(ease_end(n.easing), end) << n.name;
        // Time outside 0 to 1 is held at the nearer end, and NaN counts as the start. NaN compares
        // false with everything, so a plain range check would let it through.
        EXPECT_EQ(ease(n.easing, -1.f), 0.f) << n.name;
        EXPECT_EQ(ease(n.easing, 2.f), end) << n.name;
        EXPECT_EQ(ease(n.easing, std::nanf("")), 0.f) << n.name;
    }
    // The curves written here do what their names promise.
    float spring_max = 0, shake_min = 0, shake_max = 0;
    // Samples 101 points from 0 to 1. The extremes start at 0, so shake_min and shake_max move
    // only if the curve really swings below and above zero.
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.f;
        spring_max = std::max(spring_max, ease(Easing::spring, t));
        shake_min = std::min(shake_min, ease(Easing::shake, t));
        shake_max = std::max(shake_max, ease(Easing::shake, t));
    }
    EXPECT_GT(spring_max, 1.25f) << "spring overshoots";
    EXPECT_LT(shake_min, -0.5f);
    EXPECT_GT(shake_max, 0.5f);
}

// A scale pop effect's settings, as a story component would hold them.
struct Popper : Component {
    // Keeps this value when the scene gives no "easeType", which the "Star" object below relies
    // on.
    Easing easeType = Easing::linear;
    // Stays empty both when the key is absent and when the scene says null.
    std::optional<Easing> loopType;
    // The strings given here are the JSON keys, and they also appear at the end of a load error's
    // path.
    static void reflect(TypeBuilder<Popper>& t) {
        t.field("easeType", &Popper::easeType, "easing of both tweens")
            .field("loopType", &Popper::loopType, "unset or an easing");
    }
};

// TestWorld runs this in its constructor, so both the easing enum and Popper are known before
// load() meets them.
void register_types(TypeRegistry& r) {
    register_tween_types(r);
    r.reflect_component<Popper>("Popper");
}

TEST(Easing, SceneFilesNameEasingsAndAnUnknownNameFailsTheLoad) {
    {
        // One load covers a named easing, an explicit null, a missing key and a name inside an
        // optional field.
        test::TestWorld w(register_types);
        w.load(R"([{"name": "Logo", "components": [
                      {"type": "Popper", "easeType": "backOut", "loopType": null}]},
                   {"name": "Star", "components": [
                      {"type": "Popper", "loopType": "punch"}]}])");
        EXPECT_EQ(w.get<Popper>("/Logo").easeType, Easing::backOut);
        EXPECT_FALSE(w.get<Popper>("/Logo").loopType.has_value());
        EXPECT_EQ(w.get<Popper>("/Star").easeType, Easing::linear) << "no easing given: linear";
        EXPECT_EQ(w.get<Popper>("/Star").loopType, Easing::punch);
    }
    struct Case {
        const char* value;
        const char* message;
    };
    // The messages are matched as substrings. The first also checks that the error lists the valid
    // names, beginning in table order.
    const Case cases[] = {
        {R"("easeOutBack")", "unknown easing 'easeOutBack' (easings: linear, quadraticIn,"},
        {R"("BackOut")", "unknown easing 'BackOut'"},
        {"3", "expected an easing name, got an integer"},
    };
    // A new world per case keeps a failed load from affecting the next one.
    for (const Case& c : cases) {
        test::TestWorld w(register_types);
        // The value is pasted in as raw JSON, which is why the string cases carry their own quotes
        // and 3 arrives as a number.
        std::string json =
            std::string(R"([{"name": "Logo", "components": [{"type": "Popper", "easeType": )") +
            c.value + "}]}]";
        try {
            w.load(json.c_str());
            // Reached only if load() did not throw; without it, a wrongly accepted value would
            // pass unnoticed.
            ADD_FAILURE() << "loaded " << c.value;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "test");
            // The path starts at the "/objects" that TestWorld::load passes in, then gives object
            // index, component index and field.
            EXPECT_EQ(e.json_path(), "/objects/0/components/0/easeType");
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gw
