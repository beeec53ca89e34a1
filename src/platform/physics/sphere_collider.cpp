/*
 * Packs the sphere's radius and centre into a shape key of the sphere kind, clones the whole
 * collider for a settings copy, and registers the radius field after Collider's own.
 */
#include "platform/physics/sphere_collider.hpp"

namespace gw {

ShapeKey SphereCollider::shape_key() const {
    ShapeKey k;
    k.kind = ShapeKey::Kind::Sphere;
    k.a = radius;
    k.center = center;
    return k;
}

std::unique_ptr<Collider> SphereCollider::copy_settings() const {
    return std::make_unique<SphereCollider>(*this);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius,
                             "radius in the object's units, scaled by its largest scale axis");
}

}  // namespace gw
