// Registration of the menu screens: the home screen and the level selection.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_home_types(TypeRegistry& r);             // home_types.cpp
void register_level_selection_types(TypeRegistry& r);  // level_selection_types.cpp

inline void register_menus_types(TypeRegistry& r) {
    register_home_types(r);
    register_level_selection_types(r);
}

}  // namespace gw
