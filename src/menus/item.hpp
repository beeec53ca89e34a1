// One level button of the grid. It knows its place (item in its row, row on its page) and the
// six children the grid switches: backgrounds of a cleared, open and locked level, the number,
// the lock picture and the stars. A level pick works out the level index from this record.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw::LevelSelection {

struct Item_Info {
    int ItemIndex = 0;
    int parentIndex = 0;
    Ref<Object> levelClearBg;     // child 0: background of a cleared level, with its button
    Ref<Object> levelActiveBg;    // child 1: background of the open level, with its button
    Ref<Object> levelUnActiveBg;  // child 2: background of a locked level
    Ref<Object> levelLockOverlay;
    Ref<Object> levelText;   // child 3: the level number
    Ref<Object> levelStars;  // child 5: the stars picture

    static void reflect(TypeBuilder<Item_Info>& t);
};

class Item : public Component {
  public:
    Item_Info info;

    // Fills `info` at once, the first time the item is enabled: a tap on the button right after
    // the scene opens must already pick the level tapped, not the first one of the page.
    void on_enable() override;

    Item() = default;
    Item(const Item& o) : Component(o), info(o.info) {}

    static void reflect(TypeBuilder<Item>& t);

  private:
    void fill_info();
    bool filled_ = false;
};

}  // namespace gw::LevelSelection
