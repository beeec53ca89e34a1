// A float setting that a scene file must give within a rule (a length is never negative, a fill
// amount stays in 0..1); code may still assign it freely. The rule names the default, the check
// and the load error:
//
//   struct FillRule {
//       static constexpr float fallback = 1;
//       static bool ok(float f) { return f >= 0 && f <= 1; }
//       static std::string problem(const Json& given, float f);  // the whole message
//   };
//   using FillAmount = CheckedFloat<FillRule>;
#pragma once

#include <cfloat>
#include <climits>
#include <string>

#include "platform/data/registry.hpp"

namespace gw {

// The bounds a rule takes as template arguments are whole numbers: every limit in use is one,
// and not every compiler takes a float as a template argument. `unbounded` as an upper bound
// means the largest float, so only a value that is not finite is out of range there.
inline constexpr int unbounded = INT_MAX;
constexpr float bound_value(int b) {
    return b == unbounded ? FLT_MAX : static_cast<float>(b);
}

// A rule may also say what code that assigns out of range gets (`static constexpr float
// clamp(float)`, as the engine clamps a volume); without one code assigns freely.
template <class Rule>
struct CheckedFloat {
    float value = Rule::fallback;
    constexpr CheckedFloat() = default;
    constexpr CheckedFloat(float v) : value(limit(v)) {}
    constexpr operator float() const { return value; }
    CheckedFloat& operator+=(float v) { return *this = value + v; }
    CheckedFloat& operator-=(float v) { return *this = value - v; }

    static constexpr float limit(float v) {
        if constexpr (requires { Rule::clamp(v); })
            return Rule::clamp(v);
        else
            return v;
    }
};

template <class Rule>
struct Codec<CheckedFloat<Rule>> {
    static void read(const Json& j, CheckedFloat<Rule>& v, ReadContext& cx) {
        float f = 0;
        Codec<float>::read(j, f, cx);
        if (!Rule::ok(f)) cx.fail(Rule::problem(j, f));
        v = f;
    }
    static Json write(const CheckedFloat<Rule>& v, const WriteContext& cx) {
        return Codec<float>::write(v.value, cx);
    }
    static void remap(CheckedFloat<Rule>&, const RemapContext&) {}
};

}  // namespace gw
