// Registers the gun records, the save mode and the gun save loader with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_store_types(TypeRegistry& r);

}  // namespace gw
