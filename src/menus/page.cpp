#include "menus/page.hpp"

#include "platform/host/object.hpp"

namespace gw::LevelSelection {

void Page::on_enable() {
    // Once per page, like the engine's creation hook; a page hidden and shown again keeps count.
    if (counted_) return;
    counted_ = true;
    pageIndex = object().sibling_index();
    rowsHave = static_cast<int>(object().child_count());
    for (const Object* row : object().children())
        totalItems += static_cast<int>(row->child_count());
}

void Page::reflect(TypeBuilder<Page>& t) {
    t.field("pageIndex", &Page::pageIndex, "position among the pages; set when created")
        .field("rowsHave", &Page::rowsHave, "number of rows; set when created")
        .field("totalItems", &Page::totalItems,
               "number of level buttons, added up when created: configure it as 0");
}

}  // namespace gw::LevelSelection
