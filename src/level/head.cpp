#include "level/head.hpp"

#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void Head::TakeDamage(int damage, Vec3 point) {
    if (Mutent* m = object().get_component_in_parent<Mutent>()) m->TakeDamage(damage, point);
    // The indicator shows whether or not the zombie was still alive.
    if (LevelManager* level = LevelManager::Instance(host())) level->MutentHeadShot();
}

void Head::reflect(TypeBuilder<Head>& t) {
    t.op("TakeDamage", &Head::TakeDamage);
}

}  // namespace gw
