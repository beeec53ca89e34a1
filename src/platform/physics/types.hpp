// Registers the physics components, records and enums with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_physics_types(TypeRegistry& r);

}  // namespace gw
