// The player's camera: follows the player with smoothing, bobs, rolls and dips on landing in first
// person, and orbits the player in third person with zoom and line of sight. Sits on the main
// camera's object, whose parent carries the mouse-look and camera-animation components.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"

namespace gw {

class CameraControl : public Component {
  public:
    Ref<Object> gun;        // not read
    Ref<Object> playerObj;  // the player object; the NPC brain finds the player through it
    Ref<Object> weaponObj;  // the player's weapon object (the framework player's, set at start)

    static void reflect(TypeBuilder<CameraControl>& t);
};

}  // namespace gw
