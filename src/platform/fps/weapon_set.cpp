/*
 * Keeps track of which weapon is in hand and makes its object the active one. The first
 * arrangement happens once, in start() or in an earlier SwitchWeapon, with arranged_ marking it
 * done; later switches touch just the old and the new object. Both paths set switchTime, from
 * which Weapon::try_fire counts its ready delay.
 */
#include "platform/fps/weapon_set.hpp"

#include "platform/fps/fps_player.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

Weapon* WeaponSet::weapon_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weaponOrder.size()) return nullptr;
    Object* o = weaponOrder[static_cast<std::size_t>(index)].get();
    // Also while the level goes: its disable step saves what the weapons hold.
    return o ? o->get_component<Weapon>(Lookup::EvenIfGoing) : nullptr;
}

Weapon* WeaponSet::current() const {
    Weapon* w = weapon_at(currentWeapon);
    // Ownership is tested on every call, so a weapon that stops being owned no longer counts as in
    // hand, though its object stays active.
    return w && w->haveWeapon ? w : nullptr;
}

void WeaponSet::start() {
    if (!arranged_) arrange();
}

void WeaponSet::arrange() {
    arranged_ = true;
    // The save loader has written ownership by now (it enables before the first start).
    if (!current()) {
        // Takes the lowest owned number: if 0 and 1 are not owned and 2 is, currentWeapon becomes
        // 2. With none owned it stays unchanged, and current() below gives null, which turns every
        // weapon object off.
        for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i) {
            Weapon* w = weapon_at(i);
            if (w && w->haveWeapon) {
                currentWeapon = i;
                break;
            }
        }
    }
    Weapon* hand = current();
    for (const Ref<Object>& r : weaponOrder)
        if (Object* o = r.get()) o->set_active(hand && o == &hand->object());
    switchTime = host().time();
}

WeaponSwitch WeaponSet::SwitchWeapon(int number) {
    Weapon* next = weapon_at(number);
    if (!next) return WeaponSwitch::NoWeapon;
    if (!next->haveWeapon) return WeaponSwitch::NotOwned;
    // The number is known to be owned here, so arrange() keeps it and skips its search; start()
    // then finds the work done and does not override the choice.
    if (!arranged_) {
        currentWeapon = number;
        arrange();
        return WeaponSwitch::Switched;
    }
    // The active test matters: if the weapon in hand had its object turned off, asking for it
    // again goes on and activates it.
    if (number == currentWeapon && next->object().active_self()) return WeaponSwitch::Unchanged;
    // Uses weapon_at and not current(), so that an old weapon the player no longer owns is put
    // away too.
    if (Weapon* old = weapon_at(currentWeapon)) old->object().set_active(false);
    currentWeapon = number;
    next->object().set_active(true);
    switchTime = host().time();
    return WeaponSwitch::Switched;
}

void WeaponSet::Fire() {
    if (Weapon* w = current()) w->try_fire();
}

FPSPlayer* WeaponSet::player() const {
    return object().get_component_in_parent<FPSPlayer>();
}

void WeaponSet::reflect(TypeBuilder<WeaponSet>& t) {
    t.field("weaponOrder", &WeaponSet::weaponOrder,
            "weapon objects; a weapon's number is its place")
        .field("currentWeapon", &WeaponSet::currentWeapon, "number of the weapon in hand")
        .state("switchTime", &WeaponSet::switchTime, "game time of the last switch")
        .state("offhandThrowing", &WeaponSet::offhandThrowing, "an off-hand throw runs")
        .op("SwitchWeapon", &WeaponSet::SwitchWeapon)
        .op("Fire", &WeaponSet::Fire);
}

}  // namespace gw
