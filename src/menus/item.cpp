/*
 * Fills a level button's record from the object tree when the button is first enabled, and
 * describes that record for reflection. Sibling positions give its place, and child numbers 0 to 5
 * give its parts. Reordering the children therefore changes what the fields refer to.
 */
#include "menus/item.hpp"

#include "platform/host/object.hpp"

namespace gw::LevelSelection {

void Item_Info::reflect(TypeBuilder<Item_Info>& t) {
    t.field("ItemIndex", &Item_Info::ItemIndex, "position within its row")
        .field("parentIndex", &Item_Info::parentIndex, "its row's position within the page")
        .field("levelClearBg", &Item_Info::levelClearBg, "child 0: cleared background")
        .field("levelActiveBg", &Item_Info::levelActiveBg, "child 1: open-level background")
        .field("levelUnActiveBg", &Item_Info::levelUnActiveBg, "child 2: locked background")
        .field("levelLockOverlay", &Item_Info::levelLockOverlay, "child 4: lock picture")
        .field("levelText", &Item_Info::levelText, "child 3: level number text")
        .field("levelStars", &Item_Info::levelStars, "child 5: stars picture");
}

void Item::on_enable() {
    // Later enables keep the first record. The copy constructor leaves `filled_` false, so a
    // copied button reads its own place and children instead of keeping the original's.
    if (filled_) return;
    filled_ = true;
    fill_info();
}

void Item::fill_info() {
    const Object& o = object();
    info.ItemIndex = o.sibling_index();
    // The third button of the second row gets ItemIndex 2 and parentIndex 1; a button without a
    // parent counts as row 0.
    info.parentIndex = o.parent() ? o.parent()->sibling_index() : 0;
    info.levelClearBg = Ref<Object>(o.child(0));
    info.levelActiveBg = Ref<Object>(o.child(1));
    info.levelUnActiveBg = Ref<Object>(o.child(2));
    info.levelText = Ref<Object>(o.child(3));
    info.levelLockOverlay = Ref<Object>(o.child(4));
    info.levelStars = Ref<Object>(o.child(5));
}

void Item::reflect(TypeBuilder<Item>& t) {
    t.state("info", &Item::info, "place and children of this level button, filled when created");
}

}  // namespace gw::LevelSelection
