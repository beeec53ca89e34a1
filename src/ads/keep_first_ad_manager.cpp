#include "ads/keep_first_ad_manager.hpp"

#include "ads/ad_manager.hpp"

namespace gw {

void KeepFirstAdManager::on_enable() {
    // find_first, not Instance: the singleton's read count stays what the screens make it.
    AdManager* running = host().find_first<AdManager>();
    if (!running || &running->object() == &object() || !running->object().survives_scene_loads())
        return;
    object().set_active(false);
    host().destroy(object());
}

void KeepFirstAdManager::reflect(TypeBuilder<KeepFirstAdManager>&) {}

}  // namespace gw
