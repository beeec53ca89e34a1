#include "platform/fps/weapon_set.hpp"

namespace gw {

Weapon* WeaponSet::weapon_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weaponOrder.size()) return nullptr;
    Object* o = weaponOrder[static_cast<std::size_t>(index)].get();
    return o ? o->get_component<Weapon>() : nullptr;
}

void WeaponSet::reflect(TypeBuilder<WeaponSet>& t) {
    t.field("weaponOrder", &WeaponSet::weaponOrder,
            "weapon objects; a weapon's number is its place")
        .field("currentWeapon", &WeaponSet::currentWeapon, "number of the weapon in hand");
}

}  // namespace gw
