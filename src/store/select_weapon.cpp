/*
 * Builds the icon row of the weapon switcher and turns button clicks into weapon switches. start()
 * makes a copy of the template for each gun that qualifies and names it with the gun's weapon
 * number. The click handlers move `count` through the children of WeaponParent, and PlayAnimation
 * reads the number back from the chosen child's name and passes it to the WeaponSet. The gun table
 * must be loaded before start() runs, since icons are made only there.
 */
#include "store/select_weapon.hpp"

#include <charconv>
#include <string>

#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/tween/tween_service.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/screen_rect.hpp"

namespace gw {

void SelectWeapon::start() {
    Host& h = host();
    ss = Ref<SelectinSave>(h.find_first<SelectinSave>());
    SelectinSave* save = ss.get();
    Object* parent = WeaponParent.get();
    Object* icon = weaponPrefab.get();
    if (!save)
        h.log().error("SelectWeapon on '" + object().path() + "': the scene has no SelectinSave");
    if (!parent)
        h.log().error("SelectWeapon on '" + object().path() + "': WeaponParent is not set");
    if (!icon) h.log().error("SelectWeapon on '" + object().path() + "': weaponPrefab is not set");

    // Counts the icons made in this call; it decides whether the buttons show and whether anything
    // is selected.
    std::size_t added = 0;
    if (save && parent && icon) {
        for (const Gun& gun : *save->gunsDefultCopy) {
            if (!gun.avaialbal || !gun.isBaughted) continue;
            Object& copy = h.instantiate(*icon, parent);
            ++added;
            if (ScreenRect* rect = copy.get_component<ScreenRect>())
                h.service<TweenService>().move_x(*rect, kIconX,
                                                 TweenDef{.seconds = kIconSlideSeconds});
            if (Image* image = copy.get_component_in_children<Image>(true)) {
                image->set_sprite(Sprite(gun.gunIcon));
                image->set_native_size();
            }
            // PlayAnimation parses this name as a whole, so it must stay a bare decimal number.
            copy.set_name(std::to_string(gun.indexInPlayerWeapon));
        }
    }

    if (Object* buttons = changeButton.get()) buttons->set_active(added > 1);
    if (added == 0) {
        h.log().error("SelectWeapon on '" + object().path() +
                      "': no gun is both offered and owned; no weapon is selected");
        return;
    }
    // This steps on from `count` before selecting: from 0, three icons select the one at place 1,
    // while a single icon wraps back to place 0.
    RightBtnClick();
}

std::size_t SelectWeapon::icon_count() const {
    Object* parent = WeaponParent.get();
    // Counts the parent's children as they are now, so any other object placed there would join
    // the cycle.
    return parent ? parent->child_count() : 0;
}

void SelectWeapon::RightBtnClick() {
    const std::size_t n = icon_count();
    if (n == 0) return;
    // Wraps past the end: with three icons, 2 goes to 0. The result is always below n, even if
    // icons were removed since the last click.
    count = count + 1 >= static_cast<int>(n) ? 0 : count + 1;
    PlayAnimation(false);
}

void SelectWeapon::LeftBtnClick() {
    const std::size_t n = icon_count();
    if (n == 0) return;
    count = count - 1 < 0 ? static_cast<int>(n) - 1 : count - 1;
    PlayAnimation(true);
}

void SelectWeapon::PlayAnimation(bool /*isLeft*/) {
    Object* parent = WeaponParent.get();
    Object* icon = parent && count >= 0 ? parent->child(static_cast<std::size_t>(count)) : nullptr;
    if (!icon) return;
    const std::string& name = icon->name();
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Requires the whole name to be a number: "12" gives 12, while "12a" is logged and the weapon
    // stays as it was.
    if (ec != std::errc() || end != name.data() + name.size()) {
        host().log().error("SelectWeapon: icon '" + icon->path() +
                           "' is not named with a weapon number");
        return;
    }
    SelectinSave* save = ss.get();
    // The WeaponSet is looked up on the SelectinSave's object, not on this one.
    WeaponSet* set = save ? save->object().get_component<WeaponSet>() : nullptr;
    if (!set) {
        host().log().error("SelectWeapon: no WeaponSet beside the SelectinSave to switch weapons");
        return;
    }
    set->SwitchWeapon(n);
}

void SelectWeapon::reflect(TypeBuilder<SelectWeapon>& t) {
    t.field("WeaponParent", &SelectWeapon::WeaponParent, "parent of the icons made here")
        .field("weaponPrefab", &SelectWeapon::weaponPrefab,
               "the icon template: a screen element with an image")
        .field("changeButton", &SelectWeapon::changeButton,
               "holder of the switch buttons, shown only for two icons or more")
        .state("ss", &SelectWeapon::ss, "the scene's gun save loader")
        .state("count", &SelectWeapon::count, "place of the selected icon under WeaponParent")
        .op("RightBtnClick", &SelectWeapon::RightBtnClick)
        .op("LeftBtnClick", &SelectWeapon::LeftBtnClick)
        .op("PlayAnimation", &SelectWeapon::PlayAnimation);
}

}  // namespace gw
