// Registers the HTTP service's types with the type registry (the request result, so queries
// and scene data can name it).
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_net_types(TypeRegistry& r);

}  // namespace gw
