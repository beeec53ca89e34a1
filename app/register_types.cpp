/*
 * Fills a type registry with the types of the modules that this build contains. A HAVE_GW_ switch
 * guards both a module's include and its registration call, so a module that is left out needs
 * neither its headers nor its code. An undefined switch counts as 0 in #if, so it has the same
 * effect as one set to 0.
 */
#include "game_app.hpp"

#if HAVE_GW_FPS
#include "platform/fps/types.hpp"
#endif
#if HAVE_GW_NET
#include "platform/net/types.hpp"
#endif
#if HAVE_GW_UI
#include "platform/ui/types.hpp"
#endif
#if HAVE_GW_TWEEN
#include "platform/tween/types.hpp"
#endif
#if HAVE_GW_ANIM
#include "platform/anim/types.hpp"
#endif
#if HAVE_GW_AUDIO
#include "platform/audio/types.hpp"
#endif
#if HAVE_GW_APP
#include "platform/app/types.hpp"
#endif
#if HAVE_GW_NAV
#include "platform/nav/types.hpp"
#endif
#if HAVE_GW_PHYSICS
#include "platform/physics/types.hpp"
#endif
#if HAVE_GW_STORE
#include "store/types.hpp"
#endif
#if HAVE_GW_ADS
#include "ads/ad_manager.hpp"
#endif
#if HAVE_GW_PROGRESS
#include "progress/types.hpp"
#endif
#if HAVE_GW_STORY
#include "story/types.hpp"
#endif
#if HAVE_GW_MENUS
#include "menus/types.hpp"
#endif
#if HAVE_GW_LEVEL
#include "level/types.hpp"
#include "store/select_weapon.hpp"
#endif

namespace gw {

// The calls share nothing but `registry`, and their order is the order of registration. The
// scenario runner also calls this on a registry of its own, before a game exists, to check a file.
void register_all_types(TypeRegistry& registry) {
    // Platform first: game types name platform types as their bases and field kinds.
#if HAVE_GW_FPS
    register_fps_types(registry);
#endif
#if HAVE_GW_NET
    register_net_types(registry);
#endif
#if HAVE_GW_UI
    register_ui_types(registry);
#endif
#if HAVE_GW_TWEEN
    register_tween_types(registry);
#endif
#if HAVE_GW_ANIM
    register_anim_types(registry);
#endif
#if HAVE_GW_AUDIO
    register_audio_types(registry);
#endif
#if HAVE_GW_APP
    register_app_types(registry);
#endif
#if HAVE_GW_NAV
    register_nav_types(registry);
#endif
#if HAVE_GW_PHYSICS
    register_physics_types(registry);
#endif
#if HAVE_GW_STORE
    register_store_types(registry);
#endif
#if HAVE_GW_ADS
    register_ads_types(registry);
#endif
#if HAVE_GW_PROGRESS
    register_progress_types(registry);
#endif
#if HAVE_GW_STORY
    register_story_types(registry);
#endif
#if HAVE_GW_MENUS
    register_menus_types(registry);
#endif
#if HAVE_GW_LEVEL
    register_level_types(registry);
    // Declared in store/select_weapon.hpp but registered with the level module, whose switch also
    // guards that include.
    register_switcher_types(registry);
#endif
    (void)registry;
}

}  // namespace gw
