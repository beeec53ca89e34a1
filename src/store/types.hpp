// Registers the gun records, the save mode, the gun save loader, the weapon store and its
// dialog switch with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_store_types(TypeRegistry& r);

}  // namespace gw
