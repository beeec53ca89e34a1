// Debug figures a component describes for developers: spheres and lines in world space, in the
// order they are to be drawn. The desktop's developer overlay draws them over the 3D view;
// nothing in the game reads them, so describing them changes no behaviour.
#pragma once

#include <vector>

#include "platform/host/math.hpp"

namespace gw {

struct DebugShape {
    enum class Kind { Sphere, Line };
    Kind kind = Kind::Sphere;
    Vec3 a;  // the sphere's centre, or the line's start
    Vec3 b;  // the line's end
    float radius = 0;
    Color colour;
};

class DebugShapeSource {
  public:
    // The component's own switch for its figures (a scene setting).
    virtual bool debug_shapes_wanted() const = 0;
    // Appends its figures to `out`.
    virtual void debug_shapes(std::vector<DebugShape>& out) const = 0;

  protected:
    ~DebugShapeSource() = default;
};

}  // namespace gw
