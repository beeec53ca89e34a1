// Relay on the zombie's animated body: the attack animation calls Attack() at the moment of the
// blow, and the relay hands it to the zombie of the parent object. A body keeps one relay.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class AnimationEvents : public Component {
  public:
    void Attack();

    static void reflect(TypeBuilder<AnimationEvents>& t);
};

}  // namespace gw
