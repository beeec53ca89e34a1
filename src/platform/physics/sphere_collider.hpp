// A sphere around the object's centre offset: zombie attack ranges, notice volumes, pickups.
// Its radius grows with the largest axis of the object's scale.
#pragma once

#include "platform/physics/collider.hpp"

namespace gw {

class SphereCollider : public Collider {
  public:
    ColliderLength radius = 0.5f;

    ShapeKey shape_key() const override;
    std::unique_ptr<Collider> copy_settings() const override;
    static void reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace gw
