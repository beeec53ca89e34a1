// The view a front end draws the world through: the object's world position and rotation (it
// looks along its +z), and a vertical field of view. Headless it is only data. The first enabled
// camera in the scene is the one in use; a cutscene's inactive cameras wait their turn.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

// Degrees of a field of view read from a scene file: above 0 and below 180.
struct FieldOfView {
    float value = 60.f;
    constexpr FieldOfView() = default;
    constexpr FieldOfView(float v) : value(v) {}
    constexpr operator float() const { return value; }
};

template <>
struct Codec<FieldOfView> {
    static void read(const Json& j, FieldOfView& v, ReadContext& cx) {
        float f = 0;
        Codec<float>::read(j, f, cx);
        if (!(f > 0.f && f < 180.f))
            cx.fail("a field of view is above 0 and below 180 degrees, got " + std::to_string(f));
        v = f;
    }
    static Json write(const FieldOfView& v, const WriteContext&) { return v.value; }
    static void remap(FieldOfView&, const RemapContext&) {}
};

class Camera : public Component {
  public:
    FieldOfView fieldOfView;  // vertical, degrees

    static void reflect(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees (0..180)");
    }
};

}  // namespace gw
