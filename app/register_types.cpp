#include "game_app.hpp"

#if HAVE_GW_FPS
#include "platform/fps/types.hpp"
#endif
#if HAVE_GW_NET
#include "platform/net/types.hpp"
#endif
#if HAVE_GW_STORE
#include "store/types.hpp"
#endif

namespace gw {

void register_all_types(TypeRegistry& registry) {
    // Platform first: game types name platform types as their bases and field kinds.
#if HAVE_GW_FPS
    register_fps_types(registry);
#endif
#if HAVE_GW_NET
    register_net_types(registry);
#endif
#if HAVE_GW_STORE
    register_store_types(registry);
#endif
    (void)registry;
}

}  // namespace gw
