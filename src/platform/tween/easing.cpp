/*
 * Turns easing kinds into names and back, and computes the weight of a tween at a given progress.
 * One name table serves the lookups in both directions and the error text of the scene reader,
 * while ease picks the curve with a separate switch. A new kind therefore needs an enumerator, a
 * table row at the same position and a case in ease.
 */
#include "platform/tween/easing.hpp"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace gw {

namespace {

// Row order must match the enumerator order, because easing_name uses the enumerator's value as
// the index: quadraticOut is 2 and reads row 2. A row out of place would make the two lookups
// disagree.
constexpr std::array<EasingName, 34> kNames{{
    {"linear", Easing::linear},
    {"quadraticIn", Easing::quadraticIn},
    {"quadraticOut", Easing::quadraticOut},
    {"quadraticInOut", Easing::quadraticInOut},
    {"cubicIn", Easing::cubicIn},
    {"cubicOut", Easing::cubicOut},
    {"cubicInOut", Easing::cubicInOut},
    {"quarticIn", Easing::quarticIn},
    {"quarticOut", Easing::quarticOut},
    {"quarticInOut", Easing::quarticInOut},
    {"quinticIn", Easing::quinticIn},
    {"quinticOut", Easing::quinticOut},
    {"quinticInOut", Easing::quinticInOut},
    {"sinusoidalIn", Easing::sinusoidalIn},
    {"sinusoidalOut", Easing::sinusoidalOut},
    {"sinusoidalInOut", Easing::sinusoidalInOut},
    {"exponentialIn", Easing::exponentialIn},
    {"exponentialOut", Easing::exponentialOut},
    {"exponentialInOut", Easing::exponentialInOut},
    {"circularIn", Easing::circularIn},
    {"circularOut", Easing::circularOut},
    {"circularInOut", Easing::circularInOut},
    {"bounceIn", Easing::bounceIn},
    {"bounceOut", Easing::bounceOut},
    {"bounceInOut", Easing::bounceInOut},
    {"backIn", Easing::backIn},
    {"backOut", Easing::backOut},
    {"backInOut", Easing::backInOut},
    {"elasticIn", Easing::elasticIn},
    {"elasticOut", Easing::elasticOut},
    {"elasticInOut", Easing::elasticInOut},
    {"spring", Easing::spring},
    {"shake", Easing::shake},
    {"punch", Easing::punch},
}};

// Runs a curve from 0 to 1, so the value it gives is directly the weight. A template because the
// curves passed in need not share a type.
template <class Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.f, 1.f);
}

}  // namespace

std::span<const EasingName> easing_names() {
    return kNames;
}

// A value past the table gives "?", which easing_named does not recognise, so it would not read
// back.
std::string_view easing_name(Easing e) {
    auto i = static_cast<std::size_t>(e);
    return i < kNames.size() ? kNames[i].name : std::string_view("?");
}

// Exact, case-sensitive match by a linear scan; an unknown or empty name gives nullopt.
std::optional<Easing> easing_named(std::string_view name) {
    for (const EasingName& n : kNames)
        if (n.name == name) return n.easing;
    return std::nullopt;
}

// The end checks come before the switch, so the curves see only 0 < t < 1. The first is written as
// a negated comparison because NaN fails t > 0 and so lands on 0 as well.
float ease(Easing e, float t) {
    using E = tweeny::easing;
    // Exact ends whatever the curve's arithmetic gives there (tweeny's exponential curves stop
    // 2^-10 short), so a finished tween sits exactly on its end value.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return ease_end(e);
    switch (e) {
        case Easing::linear:
            return t;
        case Easing::quadraticIn:
            return run(E::quadraticIn, t);
        case Easing::quadraticOut:
            return run(E::quadraticOut, t);
        case Easing::quadraticInOut:
            return run(E::quadraticInOut, t);
        case Easing::cubicIn:
            return run(E::cubicIn, t);
        case Easing::cubicOut:
            return run(E::cubicOut, t);
        case Easing::cubicInOut:
            return run(E::cubicInOut, t);
        case Easing::quarticIn:
            return run(E::quarticIn, t);
        case Easing::quarticOut:
            return run(E::quarticOut, t);
        case Easing::quarticInOut:
            return run(E::quarticInOut, t);
        case Easing::quinticIn:
            return run(E::quinticIn, t);
        case Easing::quinticOut:
            return run(E::quinticOut, t);
        case Easing::quinticInOut:
            return run(E::quinticInOut, t);
        case Easing::sinusoidalIn:
            return run(E::sinusoidalIn, t);
        case Easing::sinusoidalOut:
            return run(E::sinusoidalOut, t);
        case Easing::sinusoidalInOut:
            return run(E::sinusoidalInOut, t);
        case Easing::exponentialIn:
            return run(E::exponentialIn, t);
        case Easing::exponentialOut:
            return run(E::exponentialOut, t);
        case Easing::exponentialInOut:
            return run(E::exponentialInOut, t);
        case Easing::circularIn:
            return run(E::circularIn, t);
        case Easing::circularOut:
            return run(E::circularOut, t);
        case Easing::circularInOut:
            return run(E::circularInOut, t);
        case Easing::bounceIn:
            return run(E::bounceIn, t);
        case Easing::bounceOut:
            return run(E::bounceOut, t);
        case Easing::bounceInOut:
            return run(E::bounceInOut, t);
        case Easing::backIn:
            return run(E::backIn, t);
        case Easing::backOut:
            return run(E::backOut, t);
        case Easing::backInOut:
            return run(E::backInOut, t);
        case Easing::elasticIn:
            return run(E::elasticIn, t);
        case Easing::elasticOut:
            return run(E::elasticOut, t);
        case Easing::elasticInOut:
            return run(E::elasticInOut, t);
        case Easing::spring:
            // The cosine is zero at t = 1/9, 1/3, 5/9 and 7/9, so the weight crosses the target at
            // those points, with swings that shrink in between.
            return 1.f - (1.f - t) * std::exp(-4.f * t) * std::cos(4.5f * kPi * t);
        case Easing::shake:
            // Peaks near the middle of each half wave: 11/12 at t = 1/12, then -0.75 at t = 1/4.
            return (1.f - t) * std::sin(6.f * kPi * t);
        case Easing::punch:
            // The squared fade shrinks the swings faster than shake's: at t = 0.3 the sine is -1
            // and the weight -0.49, at t = 0.5 it is 0.25.
            return (1.f - t) * (1.f - t) * std::sin(5.f * kPi * t);
    }
    // Reached only by a value that has no case above; it then moves linearly.
    return t;
}

float ease_end(Easing e) {
    return e == Easing::shake || e == Easing::punch ? 0.f : 1.f;
}

void Codec<Easing>::read(const Json& j, Easing& v, ReadContext& cx) {
    // Checked before the text is taken out, so the message can name the kind of JSON found
    // instead.
    if (!j.is_string()) cx.fail(std::string("expected an easing name, got ") + json_kind(j));
    std::string name = j.get<std::string>();
    if (std::optional<Easing> e = easing_named(name)) {
        v = *e;
        return;
    }
    // The list is built only once the lookup has failed, and from the table, so new rows show up
    // in the message by themselves. v is left untouched on this path.
    std::string names;
    for (const EasingName& n : kNames) {
        if (!names.empty()) names += ", ";
        names += n.name;
    }
    cx.fail("unknown easing '" + name + "' (easings: " + names + ")");
}

}  // namespace gw
