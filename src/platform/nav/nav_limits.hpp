// Scene settings of the navigation types that must stay within limits (a radius is never
// negative, a cell size is above zero). Their codecs reject a scene file that gives another
// value, so a bad bake or agent setting fails the scene load with the field's JSON path instead
// of surfacing later as a broken mesh or a crowd that will not move.
#pragma once

#include <string>

#include "platform/data/checked.hpp"

namespace gw {

// "greater than 0", "at least 0" or "from 0 to 90", for the load error.
std::string describe_limits(float min, float max, bool min_open);

// A float that a scene file must give within [Min, Max] (or (Min, Max] when MinOpen); the bounds
// are whole numbers, Max may be `unbounded`.
template <int Min, int Max, bool MinOpen>
struct NavRangeRule {
    static_assert(Min <= Max && Min != unbounded);
    static constexpr float min = bound_value(Min);
    static constexpr float max = bound_value(Max);
    static constexpr float fallback = min;
    static bool ok(float v) { return (MinOpen ? v > min : v >= min) && v <= max; }
    static std::string problem(const Json& given, float) {
        return "must be " + describe_limits(min, max, MinOpen) + ", got " + given.dump();
    }
};

template <int Min, int Max = unbounded, bool MinOpen = false>
using NavLimited = CheckedFloat<NavRangeRule<Min, Max, MinOpen>>;

using NonNegative = NavLimited<0>;
using Positive = NavLimited<0, unbounded, true>;

// Three lengths (a box's size along x, y and z), none negative.
struct Extent3 {
    Vec3 value = Vec3::one();
};

template <>
struct Codec<Extent3> {
    static void read(const Json& j, Extent3& v, ReadContext& cx);
    static Json write(const Extent3& v, const WriteContext& cx) {
        return Codec<Vec3>::write(v.value, cx);
    }
    static void remap(Extent3&, const RemapContext&) {}
};

}  // namespace gw
