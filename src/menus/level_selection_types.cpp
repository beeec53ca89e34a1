/*
 * Gives the type registry the four components of the level grid and the Item_Info record, each
 * under the name string that stands for it there.
 */
#include "menus/item.hpp"
#include "menus/level_selection.hpp"
#include "menus/page.hpp"
#include "menus/row.hpp"
#include "menus/types.hpp"

namespace gw {

void register_level_selection_types(TypeRegistry& r) {
    r.reflect_component<LevelSelection::Page>("Page");
    r.reflect_component<LevelSelection::Row>("Row");
    r.reflect_record<LevelSelection::Item_Info>("Item_Info");
    r.reflect_component<LevelSelection::Item>("Item");
    r.reflect_component<LevelSelection::LevelSelection>("LevelSelection");
}

}  // namespace gw
