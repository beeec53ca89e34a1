// The free-play entry's choice of arena: the zombie yard is the home screen's own free play; the
// outpost is the same endless fight in the walled compound, loaded behind the same loading bar.
#pragma once

#include "menus/home_screen.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class ArenaChoice : public Component {
  public:
    Ref<HomeScreen> home;  // whose loading bar, interstitial and free-play keys the outpost shares

    // Free play in the outpost: the way-of-play keys as free play leaves them, then the scene.
    void Outpost_btn_click();

    static void reflect(TypeBuilder<ArenaChoice>& t);
};

}  // namespace gw
