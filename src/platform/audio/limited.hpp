// A float setting that stays within [Lo, Hi]: code that assigns out of range is clamped (as the
// engine clamps a volume), a scene file that gives a value out of range fails to load.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/data/registry.hpp"

namespace gw {

template <float Lo, float Hi>
struct Limited {
    static_assert(Lo <= Hi);
    float value = Lo;

    constexpr Limited(float v = Lo) : value(clamp(v)) {}
    Limited& operator=(float v) {
        value = clamp(v);
        return *this;
    }
    Limited& operator+=(float v) { return *this = value + v; }
    Limited& operator-=(float v) { return *this = value - v; }
    constexpr operator float() const { return value; }

    static constexpr bool contains(float v) { return v >= Lo && v <= Hi; }
    static constexpr float clamp(float v) { return v != v ? Lo : std::clamp(v, Lo, Hi); }
};

template <float Lo, float Hi>
struct Codec<Limited<Lo, Hi>> {
    static void read(const Json& j, Limited<Lo, Hi>& v, ReadContext& cx) {
        float f = 0;
        Codec<float>::read(j, f, cx);
        if (!Limited<Lo, Hi>::contains(f))
            cx.fail("expected a number " +
                    (Hi == FLT_MAX ? "of at least " + text(Lo)
                                   : "from " + text(Lo) + " to " + text(Hi)) +
                    ", got " + text(f));
        v = f;
    }
    static Json write(const Limited<Lo, Hi>& v, const WriteContext& cx) {
        return Codec<float>::write(v.value, cx);
    }
    static void remap(Limited<Lo, Hi>&, const RemapContext&) {}

  private:
    static std::string text(float f) {
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9)
            return std::to_string(static_cast<long long>(f));
        return float_json(f).dump();
    }
};

}  // namespace gw
