#include "level/types.hpp"

#include "level/level_manager.hpp"

namespace gw {

void register_level_types(TypeRegistry& r) {
    r.reflect_component<LevelManager>("LevelManager");
    register_mutent_types(r);
}

}  // namespace gw
