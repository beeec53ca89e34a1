// The zombie's notice volume: whatever touches it makes the zombie of the parent object chase the
// player. It does not look at what entered, so the template lets only the player's layer touch it.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class PlayerDetection : public Component {
  public:
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void reflect(TypeBuilder<PlayerDetection>& t);
};

}  // namespace gw
