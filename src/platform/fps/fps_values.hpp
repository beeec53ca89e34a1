// Setting values of the first-person framework that a scene file may not get wrong: distances,
// speeds and durations are finite and never negative, or the scene does not load.
#pragma once

#include <cmath>

#include "platform/data/registry.hpp"

namespace gw {

struct AtLeastZero {
    float value = 0;
    constexpr AtLeastZero() = default;
    constexpr AtLeastZero(float v) : value(v) {}
    constexpr operator float() const { return value; }
};

template <>
struct Codec<AtLeastZero> {
    static void read(const Json& j, AtLeastZero& v, ReadContext& cx) {
        float f = 0;
        Codec<float>::read(j, f, cx);
        if (!std::isfinite(f) || f < 0) cx.fail("must be a number of 0 or more, got " + j.dump());
        v = f;
    }
    static Json write(const AtLeastZero& v, const WriteContext& cx) {
        return Codec<float>::write(v.value, cx);
    }
    static void remap(AtLeastZero&, const RemapContext&) {}
};

}  // namespace gw
