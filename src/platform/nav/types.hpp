// Registers the navigation types with the type registry: NavMeshSurface, NavMeshGeometry and
// NavMeshAgent, the NavTriangleMesh record and the NavShape / NavRequest enums.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_nav_types(TypeRegistry& r);

}  // namespace gw
