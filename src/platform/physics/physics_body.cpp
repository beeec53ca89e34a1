/*
 * Registers its object as a body root while enabled; existing colliders are regrouped at the
 * world's next sync.
 */
#include "platform/physics/physics_body.hpp"

#include "platform/physics/physics_world.hpp"

namespace gw {

void PhysicsBody::on_enable() {
    host().service<PhysicsWorld>().add_body(object());
}

void PhysicsBody::on_disable() {
    host().service<PhysicsWorld>().remove_body(object());
}

void PhysicsBody::reflect(TypeBuilder<PhysicsBody>&) {}

}  // namespace gw
