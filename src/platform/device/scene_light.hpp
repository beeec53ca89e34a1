// How a scene is lit where a front end draws it in 3D: the sun's direction and colour, the
// ambient share, and the haze that far things fade into (also the sky behind them). Headless it
// is only data. A scene without one is lit by the defaults below, the yard's daylight.
#pragma once

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

// The yard's daylight: how a scene without a SceneLight is lit.
namespace daylight {
inline constexpr Vec3 sun{0.45f, 0.8f, 0.3f};
inline constexpr Color sun_color{1, 1, 1, 1};
inline constexpr float ambient = 0.35f;
inline constexpr Color fog{0.16f, 0.17f, 0.22f, 1};
}  // namespace daylight

// The ambient share read from a scene file: 0..1.
struct AmbientRule {
    static constexpr float fallback = daylight::ambient;
    static bool ok(float f) { return f >= 0.f && f <= 1.f; }
    static std::string problem(const Json&, float f) {
        return "an ambient share is from 0 to 1, got " + std::to_string(f);
    }
};
using AmbientShare = CheckedFloat<AmbientRule>;

class SceneLight : public Component {
  public:
    Vec3 sunDirection = daylight::sun;  // towards the sun; any length but 0
    Color sunColor = daylight::sun_color;
    AmbientShare ambient;  // the share of light a face turned from the sun still gets
    Color fogColor = daylight::fog;

    static void reflect(TypeBuilder<SceneLight>& t) {
        t.field("sunDirection", &SceneLight::sunDirection, "direction towards the sun")
            .field("sunColor", &SceneLight::sunColor, "colour of the sunlight [r, g, b, a]")
            .field("ambient", &SceneLight::ambient,
                   "light a face turned away from the sun still gets, 0..1")
            .field("fogColor", &SceneLight::fogColor,
                   "colour far things fade into, and of the sky [r, g, b, a]");
    }
};

}  // namespace gw
