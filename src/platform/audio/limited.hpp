// A float setting that stays within [Lo, Hi]: code that assigns out of range is clamped (as the
// engine clamps a volume), a scene file that gives a value out of range fails to load.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/data/checked.hpp"

namespace gw {

template <float Lo, float Hi>
struct LimitedRule {
    static_assert(Lo <= Hi);
    static constexpr float fallback = Lo;
    static bool ok(float f) { return f >= Lo && f <= Hi; }
    static constexpr float clamp(float v) { return v != v ? Lo : std::clamp(v, Lo, Hi); }
    static std::string problem(const Json&, float f) {
        return "expected a number " +
               (Hi == FLT_MAX ? "of at least " + text(Lo)
                              : "from " + text(Lo) + " to " + text(Hi)) +
               ", got " + text(f);
    }

  private:
    static std::string text(float f) {
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9)
            return std::to_string(static_cast<long long>(f));
        return float_json(f).dump();
    }
};

template <float Lo, float Hi>
using Limited = CheckedFloat<LimitedRule<Lo, Hi>>;

}  // namespace gw
