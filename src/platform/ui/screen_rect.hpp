// A screen element's rectangle: where it sits in its parent's rectangle (anchor point plus
// anchored position), its size, and its pivot. Root elements sit on the reference canvas.
// Scale is the object's local scale. Tweens move the anchored position; images size it.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

// A rectangle in canvas units, origin at the bottom left, y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// A width and height read from a scene file: neither may be negative.
struct UiSize : Vec2 {
    constexpr UiSize() = default;
    constexpr UiSize(const Vec2& v) : Vec2(v) {}
    constexpr UiSize(float w, float h) : Vec2{w, h} {}
};

template <>
struct Codec<UiSize> {
    static void read(const Json& j, UiSize& v, ReadContext& cx) {
        Vec2 s;
        Codec<Vec2>::read(j, s, cx);
        if (!(s.x >= 0 && s.y >= 0))
            cx.fail("a size cannot be negative, got [" + std::to_string(s.x) + ", " +
                    std::to_string(s.y) + "]");
        v = s;
    }
    static Json write(const UiSize& v, const WriteContext& cx) { return Codec<Vec2>::write(v, cx); }
    static void remap(UiSize&, const RemapContext&) {}
};

class ScreenRect : public Component {
  public:
    // Offset of the pivot from the anchor point, in the parent's units.
    const Vec2& anchored_position() const { return anchored_; }
    void set_anchored_position(const Vec2& p) { anchored_ = p; }
    void set_anchored_x(float x) { anchored_.x = x; }
    void set_anchored_y(float y) { anchored_.y = y; }

    // Width and height before scale. A change fires on_rect_resized of every component of this
    // object whose hooks run (enabled, object active in the hierarchy), this one's included.
    // [Limits: 0 <= size.x, size.y] (negative parts are taken as 0)
    const Vec2& size() const { return size_; }
    void set_size(const Vec2& size);

    // Point of the parent's rectangle the element hangs from, 0..1 each (0.5, 0.5: the centre).
    const Vec2& anchor() const { return anchor_; }
    void set_anchor(const Vec2& a) { anchor_ = a; }
    // Point of this rectangle placed at the anchored position, 0..1 each.
    const Vec2& pivot() const { return pivot_; }
    void set_pivot(const Vec2& p) { pivot_ = p; }

    // The object's local scale in x and y.
    Vec2 scale() const;
    // The rectangle relative to the pivot, before scale (x, y = -pivot * size).
    UiRect rect() const;
    // The rectangle of the nearest ancestor that is a screen element, on the canvas; the whole
    // reference canvas for a root element. Valid until something in the chain moves.
    UiRect parent_rect() const;
    // This element's rectangle on the canvas, with the scales of its object and its ancestors.
    UiRect world_rect() const;

    static void reflect(TypeBuilder<ScreenRect>& t);

  private:
    Vec2 anchored_{};
    UiSize size_{100.f, 100.f};
    Vec2 anchor_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace gw
