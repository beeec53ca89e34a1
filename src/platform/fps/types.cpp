/*
 * Puts the framework's five component types and the result enum of a weapon switch into the type
 * registry, each under the text name given here.
 */
#include "platform/fps/types.hpp"

#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"

namespace gw {

void register_fps_types(TypeRegistry& r) {
    // WeaponSwitch is the result of the reflected SwitchWeapon op; a value added to the enum needs
    // its pair here too.
    r.enumeration<WeaponSwitch>("WeaponSwitch", {{"Switched", WeaponSwitch::Switched},
                                                 {"Unchanged", WeaponSwitch::Unchanged},
                                                 {"NoWeapon", WeaponSwitch::NoWeapon},
                                                 {"NotOwned", WeaponSwitch::NotOwned}});
    r.reflect_component<Weapon>("Weapon");
    r.reflect_component<WeaponSet>("WeaponSet");
    r.reflect_component<FPSPlayer>("FPSPlayer");
    r.reflect_component<FPSWalker>("FPSWalker");
    r.reflect_component<MouseLook>("MouseLook");
}

}  // namespace gw
