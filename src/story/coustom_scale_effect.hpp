// A pop for screen elements: scales a target up to one size and down to another with a tween,
// on request (ScaleUp / ScaleDown from bindings) or, with isScaleUpAndDownOnToggle, popping in
// from nothing whenever it is enabled and shrinking whenever it is disabled.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/tween/easing.hpp"

namespace gw {

// A tween length read from a scene file. [Limits: 0 <= seconds, finite]
struct TweenSecondsRule {
    static constexpr float fallback = 0;
    static bool ok(float f) { return f >= 0.f && std::isfinite(f); }
    static std::string problem(const Json& given, float) {
        return "a tween length must be a finite number of seconds, 0 or more, got " + given.dump();
    }
};
using TweenSeconds = CheckedFloat<TweenSecondsRule>;

class CoustomScaleEffect : public Component {
  public:
    bool isScaleUpAndDownOnToggle = false;  // pop in when enabled, shrink when disabled
    Easing easeType = Easing::linear;
    std::optional<Easing> loopType;  // kept for the scene files; the tweens ignore it
    Vec3 maxScaleUp{};               // reached by ScaleUp()
    Vec3 minScaleDown{};             // reached by ScaleDown()
    TweenSeconds upTime = 1.5f;
    TweenSeconds downTime = 0.5f;
    Ref<Object> target;  // none: this component's own object, stored here on first use

    void on_enable() override;
    void on_disable() override;

    void ScaleUp();
    void ScaleDown();

    static void reflect(TypeBuilder<CoustomScaleEffect>& t);

  private:
    Object& resolve_target();
};

}  // namespace gw
