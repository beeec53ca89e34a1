// One row of a level grid page: knows its place on the page and how many level buttons it
// holds, both taken when the row is created.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw::LevelSelection {

class Row : public Component {
  public:
    int rowIndex = 0;   // position among the page's rows
    int itemsHave = 0;  // level buttons in this row

    Row() = default;
    Row(const Row& o) : Component(o), rowIndex(o.rowIndex), itemsHave(o.itemsHave) {}

    void on_enable() override;

    static void reflect(TypeBuilder<Row>& t);

  private:
    bool counted_ = false;
};

}  // namespace gw::LevelSelection
