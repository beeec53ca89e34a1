// Registers the enums of the input and application services with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// CursorLockMode and InputButton (the services themselves are reached with host.service<S>()).
void register_device_types(TypeRegistry& r);

}  // namespace gw
