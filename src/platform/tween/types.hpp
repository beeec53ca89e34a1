// Registers the tween module's types with the type registry: the Easing enum under its names.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_tween_types(TypeRegistry& r);

}  // namespace gw
