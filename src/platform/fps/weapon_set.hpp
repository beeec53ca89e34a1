// The player's weapon holder in the first-person framework: the weapons in their fixed order
// (a weapon's number is its position in the list) and the one in hand. Only the weapon in hand
// has its object active; switching puts the old one away and readies the new one.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/fps/weapon.hpp"

namespace gw {

class FPSPlayer;

// What a switch did.
enum class WeaponSwitch {
    Switched,   // the weapon is in hand now
    Unchanged,  // it was already in hand
    NoWeapon,   // the number is outside the list, or its entry carries no Weapon
    NotOwned,   // the player does not own it: nothing changes
};

class WeaponSet : public Component {
  public:
    std::vector<Ref<Object>> weaponOrder;  // weapon objects, each carrying a Weapon
    int currentWeapon = 0;                 // number of the weapon in hand

    // --- state ---
    double switchTime = -100;      // game time of the last switch (the new weapon readies from it)
    bool offhandThrowing = false;  // an off-hand throw runs (this stand-in throws nothing)

    // Puts the weapon in hand (the current one if owned, else the first owned one; with none
    // owned, none is in hand) unless a switch came first.
    void start() override;

    // The Weapon on the object at `index` of the order list; null when the index is outside
    // the list, the entry is empty (or destroyed), or its object carries no Weapon.
    // Valid until the weapon object is destroyed.
    Weapon* weapon_at(int index) const;
    // The weapon at currentWeapon when the player owns it; null otherwise.
    Weapon* current() const;

    // Switches to weapon number `number` (the framework's own switch, no off-hand throw): the
    // old weapon's object is deactivated (a reload in progress ends with it), the new one's
    // activated, currentWeapon := number, switchTime := now. Valid at any time; before this
    // component's start it also settles which weapon objects are active.
    WeaponSwitch SwitchWeapon(int number);

    // The on-screen fire button: one pull of the trigger of the weapon in hand.
    void Fire();

    // The player whose weapons these are (on this object or above it); null without one.
    FPSPlayer* player() const;

    static void reflect(TypeBuilder<WeaponSet>& t);

  private:
    // Activates exactly the weapon in hand (none when nothing is owned).
    void arrange();

    bool arranged_ = false;
};

}  // namespace gw
