// Registers the advertising subsystem's components with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_ads_types(TypeRegistry& r);

}  // namespace gw
