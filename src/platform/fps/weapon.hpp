// One gun of the first-person framework as the player carries it: the clip, the reserve
// ammunition, damage per hit, the delay between shots and whether the player owns it. The gun
// save loader pushes the saved gun table into these and reads the ammunition back.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

class Weapon : public Component {
  public:
    int ammo = 0;             // reserve rounds outside the clip
    int bulletsLeft = 0;      // rounds left in the current clip
    int bulletsPerClip = 0;   // rounds a full clip holds
    int damage = 0;           // damage per hit
    float fireRate = 0.f;     // seconds between shots: smaller fires faster
    bool haveWeapon = false;  // the player owns it and may select it

    static void reflect(TypeBuilder<Weapon>& t);
};

}  // namespace gw
