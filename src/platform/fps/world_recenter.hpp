// The first-person framework's world-recentre component (optional, on the player object): a
// large level would shift the world back to the origin now and then. This game's levels are
// small, so it never recentres; the camera controller still reads the time of the last one.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class WorldRecenter : public Component {
  public:
    double recenterTime = -100;  // game time of the last recentring

    static void reflect(TypeBuilder<WorldRecenter>& t) {
        t.state("recenterTime", &WorldRecenter::recenterTime, "game time of the last recentring");
    }
};

}  // namespace gw
