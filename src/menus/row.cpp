/*
 * Takes a row's place and button count from the object tree at its first enable; later enables
 * leave both alone, even if the children have changed.
 */
#include "menus/row.hpp"

#include "platform/host/object.hpp"

namespace gw::LevelSelection {

void Row::on_enable() {
    if (counted_) return;
    counted_ = true;
    rowIndex = object().sibling_index();
    itemsHave = static_cast<int>(object().child_count());
}

void Row::reflect(TypeBuilder<Row>& t) {
    t.field("rowIndex", &Row::rowIndex, "position among the page's rows; set when created")
        .field("itemsHave", &Row::itemsHave, "number of level buttons; set when created");
}

}  // namespace gw::LevelSelection
