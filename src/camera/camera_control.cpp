#include "camera/camera_control.hpp"

namespace gw {

void CameraControl::reflect(TypeBuilder<CameraControl>& t) {
    t.field("gun", &CameraControl::gun, "not read")
        .field("playerObj", &CameraControl::playerObj,
               "the player object; the NPC brain finds the player through it")
        .field("weaponObj", &CameraControl::weaponObj,
               "the player's weapon object (the framework player's, set at start)");
}

}  // namespace gw
