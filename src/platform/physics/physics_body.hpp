// Makes an object and its descendants one body: colliders of one body never touch each other,
// so a zombie's notice volume does not notice the zombie's own capsule and head. Without a
// body above it, a collider belongs to the body of its own object alone.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class PhysicsBody : public Component {
  public:
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<PhysicsBody>& t);
};

}  // namespace gw
