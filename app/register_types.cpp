/*
 * Fills a type registry by calling one registration function for each module folder, in a fixed
 * order. The platform modules, from fps to physics, come before the game modules, from camera to
 * notifications, because a type that names another as its base or field kind needs that one
 * registered first. A new folder needs both its include and its call, placed after the folders
 * whose types it names. The scenario checker calls this before it adds extra types.
 */
#include "game_app.hpp"

#include "ads/types.hpp"
#include "camera/types.hpp"
#include "level/types.hpp"
#include "menus/types.hpp"
#include "notifications/types.hpp"
#include "npc/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/audio/types.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/types.hpp"
#include "platform/net/types.hpp"
#include "platform/physics/types.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/types.hpp"
#include "progress/types.hpp"
#include "store/types.hpp"
#include "story/types.hpp"

namespace gw {

// One line a folder. Platform first: game types name platform types as their bases and field
// kinds.
void register_all_types(TypeRegistry& registry) {
    register_fps_types(registry);
    register_net_types(registry);
    register_ui_types(registry);
    register_tween_types(registry);
    register_anim_types(registry);
    register_audio_types(registry);
    register_device_types(registry);
    register_nav_types(registry);
    register_physics_types(registry);
    register_camera_types(registry);
    register_npc_types(registry);
    register_store_types(registry);
    register_ads_types(registry);
    register_progress_types(registry);
    register_story_types(registry);
    register_menus_types(registry);
    register_level_types(registry);
    register_notifications_types(registry);
}

}  // namespace gw
