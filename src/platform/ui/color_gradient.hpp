// A colour gradient: colour keys and alpha keys along 0..1, evaluated like an engine gradient
// (the health bar's colour by health lost). Blend: linear between neighbouring keys, the end
// keys held beyond them. Fixed: the colour of the first key at or after the point.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/math.hpp"

namespace gw {

struct GradientColorKey {
    Color color = Color::white();  // alpha ignored: alpha comes from the alpha keys
    float time = 0;                // [Limits: 0 <= time <= 1]
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // [Limits: 0 <= time <= 1]
    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

enum class GradientMode { Blend, Fixed };

class ColorGradient {
  public:
    // No keys: white, opaque, everywhere.
    ColorGradient() = default;
    // Keys in any order (sorted here, stable for equal times). [Limits: key times within 0..1]
    ColorGradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
                  GradientMode mode = GradientMode::Blend);

    // The colour at `t`, clamped to 0..1 (NaN reads as 0). No allocation.
    Color evaluate(float t) const;

    const std::vector<GradientColorKey>& color_keys() const { return colors_; }
    const std::vector<GradientAlphaKey>& alpha_keys() const { return alphas_; }
    GradientMode mode() const { return mode_; }

  private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
    GradientMode mode_ = GradientMode::Blend;
};

// Scene form: {"colorKeys": [{"color": [r, g, b], "time": 0}, ...],
//              "alphaKeys": [{"alpha": 1, "time": 0}, ...], "mode": "Blend" | "Fixed"};
// every member optional. A key time outside 0..1 or an unknown member fails the load.
template <>
struct Codec<ColorGradient> {
    static void read(const Json& j, ColorGradient& v, ReadContext& cx);
    static Json write(const ColorGradient& v, const WriteContext& cx);
    static void remap(ColorGradient&, const RemapContext&) {}
};

}  // namespace gw
