/*
 * Enters the physics enums, plain records and components into the type registry in a single call.
 * The enum names are spelled out by hand, so a new enumerator also needs an entry in its list
 * here.
 */
#include "platform/physics/types.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

void register_physics_types(TypeRegistry& r) {
    r.enumeration<ColliderAxis>(
        "ColliderAxis", {{"X", ColliderAxis::X}, {"Y", ColliderAxis::Y}, {"Z", ColliderAxis::Z}});
    r.enumeration<QueryTriggers>(
        "QueryTriggers", {{"Ignore", QueryTriggers::Ignore}, {"Collide", QueryTriggers::Collide}});
    r.reflect_record<LevelBox>("LevelBox");
    r.reflect_record<RaycastHit>("RaycastHit");
    // Collider goes in ahead of SphereCollider, whose reflect names it as its base; a new collider
    // type needs its own line here too.
    r.reflect_component<Collider>("Collider");
    r.reflect_component<SphereCollider>("SphereCollider");
    r.reflect_component<CapsuleCollider>("CapsuleCollider");
    r.reflect_component<BoxCollider>("BoxCollider");
    r.reflect_component<MeshCollider>("MeshCollider");
    r.reflect_component<PhysicsBody>("PhysicsBody");
    r.reflect_component<PhysicsSettings>("PhysicsSettings");
}

}  // namespace gw
