/*
 * Enters the store's types in the registry under the names given here: first the save mode with
 * the names of its two values, then the plain records, and last the components that scene objects
 * carry.
 */
#include "store/types.hpp"

#include "store/active_switch.hpp"
#include "store/gun.hpp"
#include "store/select_weapon.hpp"
#include "store/selectin_save.hpp"
#include "store/weapon_baughted_system.hpp"

namespace gw {

void register_store_types(TypeRegistry& r) {
    r.enumeration<SaveMode>("SaveMode",
                            {{"Prefkeys", SaveMode::Prefkeys}, {"File", SaveMode::File}});
    r.reflect_record<Gun>("Gun");
    r.reflect_record<SaveAble>("SaveAble");
    r.reflect_component<SelectinSave>("SelectinSave");
    r.reflect_component<KorvCustomization::WeaponBaughtedSystem>("WeaponBaughtedSystem");
    r.reflect_component<ActiveSwitch>("ActiveSwitch");
    r.reflect_component<SelectWeapon>("SelectWeapon");
}

}  // namespace gw
