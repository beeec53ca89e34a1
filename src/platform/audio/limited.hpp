// A float setting that stays within [Lo, Hi] (whole-number bounds, Hi may be `unbounded`): code
// that assigns out of range is clamped (as the engine clamps a volume), a scene file that gives
// a value out of range fails to load.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/data/checked.hpp"

namespace gw {

template <int Lo, int Hi>
struct LimitedRule {
    static_assert(Lo <= Hi && Lo != unbounded);
    static constexpr float lo = bound_value(Lo);
    static constexpr float hi = bound_value(Hi);
    static constexpr float fallback = lo;
    static bool ok(float f) { return f >= lo && f <= hi; }
    static constexpr float clamp(float v) { return v != v ? lo : std::clamp(v, lo, hi); }
    static std::string problem(const Json&, float f) {
        return "expected a number " +
               (Hi == unbounded ? "of at least " + text(lo)
                                : "from " + text(lo) + " to " + text(hi)) +
               ", got " + text(f);
    }

  private:
    static std::string text(float f) {
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9)
            return std::to_string(static_cast<long long>(f));
        return float_json(f).dump();
    }
};

template <int Lo, int Hi>
using Limited = CheckedFloat<LimitedRule<Lo, Hi>>;

}  // namespace gw
