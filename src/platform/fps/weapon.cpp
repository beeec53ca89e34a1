#include "platform/fps/weapon.hpp"

namespace gw {

void Weapon::reflect(TypeBuilder<Weapon>& t) {
    t.field("ammo", &Weapon::ammo, "reserve rounds outside the clip")
        .field("bulletsLeft", &Weapon::bulletsLeft, "rounds left in the current clip")
        .field("bulletsPerClip", &Weapon::bulletsPerClip, "rounds a full clip holds")
        .field("damage", &Weapon::damage, "damage per hit")
        .field("fireRate", &Weapon::fireRate, "delay between shots, seconds")
        .field("haveWeapon", &Weapon::haveWeapon, "the player owns this weapon");
}

}  // namespace gw
