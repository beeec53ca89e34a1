// The first-person framework's third-person character (optional): the body model shown in third
// person. This game draws the player's body from its capsule, so the component only keeps the
// time the camera last switched back to first person.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class PlayerCharacter : public Component {
  public:
    double fpSwitchTime = -100;  // game time of the last switch to first person

    static void reflect(TypeBuilder<PlayerCharacter>& t) {
        t.state("fpSwitchTime", &PlayerCharacter::fpSwitchTime,
                "game time of the last switch to first person");
    }
};

}  // namespace gw
