/*
 * Turns a box's settings into the key the physics world compares, copies them, and registers the
 * edge lengths as a field.
 */
#include "platform/physics/box_collider.hpp"

namespace gw {

ShapeKey BoxCollider::shape_key() const {
    // Fields a box does not use keep their defaults, so equal boxes give equal keys.
    ShapeKey k;
    k.kind = ShapeKey::Kind::Box;
    k.size = size;
    k.center = center;
    return k;
}

std::unique_ptr<Collider> BoxCollider::copy_settings() const {
    return std::make_unique<BoxCollider>(*this);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field(
        "size", &BoxCollider::size,
        "edge lengths [x, y, z] in the object's local space, before its scale");
}

}  // namespace gw
