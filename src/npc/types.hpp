// Registers the NPC brain's types with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_npc_types(TypeRegistry& r);

}  // namespace gw
