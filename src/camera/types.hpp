// Registers the player camera's components with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_camera_types(TypeRegistry& r);

}  // namespace gw
