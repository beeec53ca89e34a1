/*
 * Places screen elements on the canvas by recursion: world_rect starts from parent_rect, which
 * asks the nearest ancestor ScreenRect for its own world_rect, until a root element falls back to
 * the UI service's canvas. Nothing is cached, so each call walks the chain again and sees the
 * current values.
 */
#include "platform/ui/screen_rect.hpp"

#include <algorithm>

#include "platform/host/host.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

void ScreenRect::set_size(const Vec2& size) {
    Vec2 s{std::max(size.x, 0.f), std::max(size.y, 0.f)};
    if (s == size_) return;
    // Stored before the hooks run, so they read the new size, and a hook that sets the same size
    // again returns above instead of recursing.
    size_ = s;
    Object& o = object();
    // Index loop: a hook may add components to the object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (c->destroyed() || !c->is_active_and_enabled()) continue;
        host().guard("on_rect_resized", [&] { c->on_rect_resized(); });
    }
}

Vec2 ScreenRect::scale() const {
    const Vec3& s = object().local_scale();
    return {s.x, s.y};
}

UiRect ScreenRect::rect() const {
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

static const ScreenRect* parent_element(const Object& o) {
    // Ancestors without a ScreenRect are skipped, so plain grouping objects may sit between two
    // elements.
    for (const Object* p = o.parent(); p; p = p->parent())
        if (const ScreenRect* r = p->get_component<ScreenRect>()) return r;
    return nullptr;
}

UiRect ScreenRect::parent_rect() const {
    if (const ScreenRect* p = parent_element(object())) return p->world_rect();
    Vec2 canvas = host().service<UiService>().canvas_size();
    return {0, 0, canvas.x, canvas.y};
}

UiRect ScreenRect::world_rect() const {
    const ScreenRect* parent = parent_element(object());
    UiRect pr = parent_rect();
    // The parent's scale carries the offset; this object's own scale (and all above) the size.
    Vec3 parent_scale = parent ? parent->object().lossy_scale() : Vec3::one();
    Vec3 own_scale = object().lossy_scale();
    // Example for a root on a 1920x1080 canvas, anchor and pivot 0.5, anchored position (10, 0),
    // size 100x100, scale 2: anchor point (960, 540), pivot point (970, 540), size 200x200, result
    // x 870, y 440.
    Vec2 anchor_point{pr.x + anchor_.x * pr.width, pr.y + anchor_.y * pr.height};
    Vec2 pivot_point{anchor_point.x + anchored_.x * parent_scale.x,
                     anchor_point.y + anchored_.y * parent_scale.y};
    float w = size_.x * own_scale.x, h = size_.y * own_scale.y;
    return {pivot_point.x - pivot_.x * w, pivot_point.y - pivot_.y * h, w, h};
}

void ScreenRect::reflect(TypeBuilder<ScreenRect>& t) {
    t.field("anchoredPosition", &ScreenRect::anchored_,
            "offset of the pivot from the anchor point, in the parent's units")
        .field("size", &ScreenRect::size_, "width and height before scale, canvas units")
        .field("anchor", &ScreenRect::anchor_,
               "point of the parent's rectangle the element hangs from, 0..1 each")
        .field("pivot", &ScreenRect::pivot_, "point of this rectangle placed at the anchor, 0..1");
}

}  // namespace gw
