// Registers the animation module's components, records and enums with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// Animator, Timeline, the controller definition records and their enums.
void register_anim_types(TypeRegistry& r);

}  // namespace gw
