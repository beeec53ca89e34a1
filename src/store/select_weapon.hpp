// The weapon switcher of the level screen: one icon per gun that is offered and owned, and left /
// right buttons that step through them and put the gun of the selected icon in the player's hand.
// The icons are named after their gun's place in the weapon order list; that name is the link.
#pragma once

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "store/selectin_save.hpp"

namespace gw {

class SelectWeapon : public Component {
  public:
    Ref<Object> WeaponParent;  // holds nothing but the icons made here, in creation order
    Template weaponPrefab;     // the icon: a screen element with an image
    Ref<Object> changeButton;  // the switch buttons' holder: shown only for two icons or more

    static constexpr float kIconX = 800;  // anchored x the icons slide to
    static constexpr double kIconSlideSeconds = 0.1;

    // Makes the icons from the scene's gun table, then selects like a right click does.
    void start() override;

    void RightBtnClick();
    void LeftBtnClick();
    // Puts the weapon of the icon at `count` in the player's hand; `isLeft` changes nothing.
    void PlayAnimation(bool isLeft);

    int selected() const { return count; }
    SelectinSave* save_loader() const { return ss.get(); }

    static void reflect(TypeBuilder<SelectWeapon>& t);

  private:
    std::size_t icon_count() const;

    Ref<SelectinSave> ss;
    int count = 0;
};

// Registers SelectWeapon.

}  // namespace gw
