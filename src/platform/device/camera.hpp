// The view a front end draws the world through: the object's world position and rotation (it
// looks along its +z), and a vertical field of view. Headless it is only data. The first enabled
// camera in the scene is the one in use; a cutscene's inactive cameras wait their turn.
#pragma once

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

// Degrees of a field of view read from a scene file: above 0 and below 180.
struct FieldOfViewRule {
    static constexpr float fallback = 60;
    static bool ok(float f) { return f > 0.f && f < 180.f; }
    static std::string problem(const Json&, float f) {
        return "a field of view is above 0 and below 180 degrees, got " + std::to_string(f);
    }
};
using FieldOfView = CheckedFloat<FieldOfViewRule>;

class Camera : public Component {
  public:
    FieldOfView fieldOfView;  // vertical, degrees

    static void reflect(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees (0..180)");
    }
};

}  // namespace gw
