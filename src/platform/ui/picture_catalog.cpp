/*
 * Hands the scene's picture table to the UI service each time the catalog is enabled. Entries go
 * in list order and a repeated name overwrites, so the last entry of a duplicated name decides the
 * size.
 */
#include "platform/ui/picture_catalog.hpp"

#include "platform/host/host.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

void PictureInfo::reflect(TypeBuilder<PictureInfo>& t) {
    t.field("name", &PictureInfo::name, "picture name, as images and gun records give it")
        .field("size", &PictureInfo::size, "the picture's own width and height, not negative");
}

void PictureCatalog::on_enable() {
    UiService& ui = host().service<UiService>();
    for (const PictureInfo& p : pictures)
        ui.define_picture(p.name, p.size);
}

void PictureCatalog::reflect(TypeBuilder<PictureCatalog>& t) {
    t.field("pictures", &PictureCatalog::pictures, "known pictures: [{name, size: [w, h]}]");
}

}  // namespace gw
