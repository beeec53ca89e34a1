// Setting values of the first-person framework that a scene file may not get wrong: distances,
// speeds and durations are finite and never negative, or the scene does not load.
#pragma once

#include <cmath>

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"

namespace gw {

struct AtLeastZeroRule {
    static constexpr float fallback = 0;
    static bool ok(float f) { return std::isfinite(f) && f >= 0; }
    static std::string problem(const Json& given, float) {
        return "must be a number of 0 or more, got " + given.dump();
    }
};
using AtLeastZero = CheckedFloat<AtLeastZeroRule>;

}  // namespace gw
