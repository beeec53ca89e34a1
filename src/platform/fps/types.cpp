#include "platform/fps/types.hpp"

#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"

namespace gw {

void register_fps_types(TypeRegistry& r) {
    r.reflect_component<Weapon>("Weapon");
    r.reflect_component<WeaponSet>("WeaponSet");
}

}  // namespace gw
