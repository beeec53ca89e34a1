// Registers the first-person framework's components with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_fps_types(TypeRegistry& r);

}  // namespace gw
