// The player's weapon holder in the first-person framework: the weapons in their fixed order
// (a weapon's number is its position in the list) and the one in hand.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/fps/weapon.hpp"

namespace gw {

class WeaponSet : public Component {
  public:
    std::vector<Ref<Object>> weaponOrder;  // weapon objects, each carrying a Weapon
    int currentWeapon = 0;                 // number of the weapon in hand

    // The Weapon on the object at `index` of the order list; null when the index is outside
    // the list, the entry is empty (or destroyed), or its object carries no Weapon.
    // Valid until the weapon object is destroyed.
    Weapon* weapon_at(int index) const;

    static void reflect(TypeBuilder<WeaponSet>& t);
};

}  // namespace gw
