// Easing kinds of tweens, named as scene files write them: `linear`; `quadratic`, `cubic`,
// `quartic`, `quintic`, `sinusoidal`, `exponential`, `circular`, `bounce`, `back`, `elastic`,
// each with `In`, `Out` and `InOut`; `spring`; `shake`; `punch`. An unknown name fails the
// scene load, listing the names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/data/registry.hpp"

namespace gw {

// Enumerators are spelled as the names scene files use.
enum class Easing : uint8_t {
    linear,
    quadraticIn,
    quadraticOut,
    quadraticInOut,
    cubicIn,
    cubicOut,
    cubicInOut,
    quarticIn,
    quarticOut,
    quarticInOut,
    quinticIn,
    quinticOut,
    quinticInOut,
    sinusoidalIn,
    sinusoidalOut,
    sinusoidalInOut,
    exponentialIn,
    exponentialOut,
    exponentialInOut,
    circularIn,
    circularOut,
    circularInOut,
    bounceIn,
    bounceOut,
    bounceInOut,
    backIn,
    backOut,
    backInOut,
    elasticIn,
    elasticOut,
    elasticInOut,
    spring,
    shake,
    punch,
};

struct EasingName {
    std::string_view name;
    Easing easing;
};
// Every kind with its name, in declaration order.
std::span<const EasingName> easing_names();
std::string_view easing_name(Easing e);
std::optional<Easing> easing_named(std::string_view name);

// Progress of a tween at `t` (0..1, clamped; NaN reads as 0), as the weight from its start
// value (0) to its target (1). Exactly 0 at t = 0 and exactly ease_end(e) at t = 1; the weight
// may leave 0..1 on the way (back, elastic, spring overshoot).
// - linear and the Penner families (quadratic ... elastic): tweeny's curves, with their ends
//   made exact (tweeny's exponential curves stop 2^-10 short of them).
// - spring: 1 - (1 - t) e^(-4t) cos(4.5 pi t). Overshoots about 32% at t = 0.22, swings back
//   under, and settles on 1 at t = 1.
// - shake: (1 - t) sin(6 pi t). Three fading swings to either side of the start; ends at 0,
//   where it began: the target only sets how far it swings.
// - punch: (1 - t)^2 sin(5 pi t). A kick 81% of the way towards the target at t = 0.1, then
//   smaller swings back; ends at 0, where it began.
float ease(Easing e, float t);
// The weight at t = 1: 1, or 0 for shake and punch (they end where they began).
float ease_end(Easing e);

// Scene form: the name, as listed above.
template <>
struct Codec<Easing> {
    static void read(const Json& j, Easing& v, ReadContext& cx);
    static Json write(Easing v, const WriteContext&) { return std::string(easing_name(v)); }
    static void remap(Easing&, const RemapContext&) {}
};

// An easing that may be left unset: null.
template <>
struct Codec<std::optional<Easing>> {
    static void read(const Json& j, std::optional<Easing>& v, ReadContext& cx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        Easing e{};
        Codec<Easing>::read(j, e, cx);
        v = e;
    }
    static Json write(const std::optional<Easing>& v, const WriteContext& cx) {
        return v ? Codec<Easing>::write(*v, cx) : Json(nullptr);
    }
    static void remap(std::optional<Easing>&, const RemapContext&) {}
};

}  // namespace gw
