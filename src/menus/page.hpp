// One page of the level grid: a copy of the template page under the grid's page parent. It
// counts its rows and their level buttons once, when it is created; the template page's count
// is the page size every level index is worked out with.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw::LevelSelection {

class Page : public Component {
  public:
    int pageIndex = 0;   // position among the pages
    int rowsHave = 0;    // rows on this page
    int totalItems = 0;  // level buttons on this page; configured as 0, counted up on creation

    Page() = default;
    // A copy counts itself again when it is created (what it copied is kept, as the editor
    // copies every setting of the original).
    Page(const Page& o)
        : Component(o), pageIndex(o.pageIndex), rowsHave(o.rowsHave), totalItems(o.totalItems) {}

    void on_enable() override;

    static void reflect(TypeBuilder<Page>& t);

  private:
    bool counted_ = false;
};

}  // namespace gw::LevelSelection
