// A box around the object's centre offset, turned with the object: crates, walls, doors and
// rectangular trigger zones.
#pragma once

#include "platform/physics/collider.hpp"

namespace gw {

class BoxCollider : public Collider {
  public:
    ColliderSize size{1, 1, 1};

    ShapeKey shape_key() const override;
    std::unique_ptr<Collider> copy_settings() const override;
    static void reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace gw
