// An image widget: a picture, a tint colour and a fill amount (health and loading bars, star
// and indicator pictures). It can size its screen element to the picture's own size.
#pragma once

#include <cmath>

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"
#include "platform/ui/sprite.hpp"

namespace gw {

// A fill amount read from a scene file. [Limits: 0 <= fill <= 1]
struct FillAmountRule {
    static constexpr float fallback = 1;
    static bool ok(float f) { return f >= 0.f && f <= 1.f; }
    static std::string problem(const Json&, float f) {
        return "a fill amount must be within 0..1, got " + std::to_string(f);
    }
};
using FillAmount = CheckedFloat<FillAmountRule>;

enum class NativeSizeStatus {
    Done,            // the screen element now has the picture's size
    NoPicture,       // the image shows no picture
    UnknownPicture,  // the picture table has no size for it
    NoScreenRect,    // the object has no screen element to size
};

class Image : public Component {
  public:
    const Sprite& sprite() const { return sprite_; }
    void set_sprite(Sprite s) { sprite_ = std::move(s); }

    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }

    // Always within 0..1: larger values read as 1, smaller (and NaN) as 0.
    float fill_amount() const { return fill_; }
    void set_fill_amount(float f) {
        fill_ = std::isnan(f) ? 0.f : std::fmin(std::fmax(f, 0.f), 1.f);
    }

    // Keep the picture's proportions when drawn (a front end's concern; kept for them).
    bool preserve_aspect() const { return preserve_aspect_; }
    void set_preserve_aspect(bool on) { preserve_aspect_ = on; }

    // Sizes the object's screen element to the picture's own size (the UI service's picture
    // table). Anything but Done changes nothing. Valid once the object is in a host.
    NativeSizeStatus set_native_size();

    static void reflect(TypeBuilder<Image>& t);

  private:
    Sprite sprite_;
    Color color_ = Color::white();
    FillAmount fill_;
    bool preserve_aspect_ = false;
};

}  // namespace gw
