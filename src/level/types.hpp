// Registration of the level play types: the level run and HUD here, the zombie and the damage
// hooks through register_mutent_types (called from register_level_types).
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_level_types(TypeRegistry& r);
// The zombie's components (Mutent, PlayerDetection, Head, AnimationEvents, BloodReactivator,
// TrrigerEvents); defined in mutent_types.cpp.
void register_mutent_types(TypeRegistry& r);

}  // namespace gw
