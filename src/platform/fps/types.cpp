/*
 * Enters the framework's components and two of its enums in the type registry, each under a string
 * name. register_fps_types supplies just the names; what a component exposes is listed in its own
 * reflect. A component added to the framework needs a line here as well to be known by name.
 */
#include "platform/fps/types.hpp"

#include "platform/fps/cam_and_weap_anims.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/gun_sway.hpp"
#include "platform/fps/ironsights.hpp"
#include "platform/fps/legacy_animation.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/npc_attack.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/npc_registry.hpp"
#include "platform/fps/npc_spawner.hpp"
#include "platform/fps/player_character.hpp"
#include "platform/fps/waypoint_group.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/fps/world_recenter.hpp"

namespace gw {

void register_fps_types(TypeRegistry& r) {
    // The SwitchWeapon op of WeaponSet returns this enum. Names and values are paired by hand, so
    // a value added to WeaponSwitch needs its own pair here. ShotStatus has no entry: the Fire op
    // that leads to try_fire returns nothing.
    r.enumeration<WeaponSwitch>("WeaponSwitch", {{"Switched", WeaponSwitch::Switched},
                                                 {"Unchanged", WeaponSwitch::Unchanged},
                                                 {"NoWeapon", WeaponSwitch::NoWeapon},
                                                 {"NotOwned", WeaponSwitch::NotOwned}});
    // The string stands apart from the C++ name: renaming the class alone leaves it as it is,
    // while changing the string breaks lookups by the old one.
    r.reflect_component<Weapon>("Weapon");
    r.reflect_component<WeaponSet>("WeaponSet");
    r.reflect_component<FPSPlayer>("FPSPlayer");
    r.reflect_component<FPSWalker>("FPSWalker");
    r.reflect_component<MouseLook>("MouseLook");
    // What the player camera reads of the framework.
    r.reflect_component<Ironsights>("Ironsights");
    r.reflect_component<CamAndWeapAnims>("CamAndWeapAnims");
    r.reflect_component<GunSway>("GunSway");
    r.reflect_component<WorldRecenter>("WorldRecenter");
    r.reflect_component<PlayerCharacter>("PlayerCharacter");
    r.reflect_component<LegacyAnimation>("LegacyAnimation");
    r.enumeration<NPCShot>("NPCShot", {{"HitPlayer", NPCShot::HitPlayer},
                                       {"HitNPC", NPCShot::HitNPC},
                                       {"Blocked", NPCShot::Blocked},
                                       {"Missed", NPCShot::Missed},
                                       {"Reloading", NPCShot::Reloading},
                                       {"NoBrain", NPCShot::NoBrain}});
    r.reflect_component<NPCRegistry>("NPCRegistry");
    r.reflect_component<NPCAttack>("NPCAttack");
    r.reflect_component<CharacterDamage>("CharacterDamage");
    r.reflect_component<NPCSpawner>("NPCSpawner");
    r.reflect_component<WaypointGroup>("WaypointGroup");
}

}  // namespace gw
