// The pictures a scene knows, with their own sizes, handed to the UI service when the catalog
// is enabled, so images can size themselves to their picture. The table usually comes from
// assets/data with {"include": ...}.
#pragma once

#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/screen_rect.hpp"

namespace gw {

struct PictureInfo {
    std::string name;
    UiSize size;  // the picture's own width and height, canvas units

    static void reflect(TypeBuilder<PictureInfo>& t);
};

class PictureCatalog : public Component {
  public:
    std::vector<PictureInfo> pictures;

    // Defines every picture with the UI service (they stay defined after the catalog is gone).
    void on_enable() override;

    static void reflect(TypeBuilder<PictureCatalog>& t);
};

}  // namespace gw
