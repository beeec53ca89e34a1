/*
 * Turns a capsule's settings into the key the physics world compares, copies them, and registers
 * them as fields.
 */
#include "platform/physics/capsule_collider.hpp"

namespace gw {

ShapeKey CapsuleCollider::shape_key() const {
    ShapeKey k;
    k.kind = ShapeKey::Kind::Capsule;
    // The enum values are the axis numbers: X is 0, Y is 1, Z is 2.
    k.axis = static_cast<uint32_t>(direction);
    // `a` carries the radius and `b` the full height, ends included, so changing either changes
    // the key.
    k.a = radius;
    k.b = height;
    k.center = center;
    return k;
}

std::unique_ptr<Collider> CapsuleCollider::copy_settings() const {
    return std::make_unique<CapsuleCollider>(*this);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius,
               "radius of the body and the rounded ends, scaled by the larger of the two scale "
               "axes across the capsule")
        .field("height", &CapsuleCollider::height,
               "full length along `direction`, rounded ends included")
        .field("direction", &CapsuleCollider::direction, "local axis of the length: X, Y or Z");
}

}  // namespace gw
