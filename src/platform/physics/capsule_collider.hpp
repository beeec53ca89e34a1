// A capsule (a cylinder with half-sphere ends) along one local axis: character bodies. `height`
// is the full length, ends included; a height below twice the radius makes it a sphere.
#pragma once

#include "platform/physics/collider.hpp"

namespace gw {

class CapsuleCollider : public Collider {
  public:
    ColliderLength radius = 0.5f;
    ColliderLength height = 2.f;
    ColliderAxis direction = ColliderAxis::Y;

    ShapeKey shape_key() const override;
    std::unique_ptr<Collider> copy_settings() const override;
    static void reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace gw
