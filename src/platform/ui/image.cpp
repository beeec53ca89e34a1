/*
 * Fits an image's screen element to its picture and binds the widget's settings to their scene
 * names.
 */
#include "platform/ui/image.hpp"

#include "platform/host/host.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

NativeSizeStatus Image::set_native_size() {
    if (sprite_.empty()) return NativeSizeStatus::NoPicture;
    // The size is looked up before the screen element, so an image lacking both reports
    // UnknownPicture. The element is not touched until each check has passed.
    std::optional<Vec2> size = host().service<UiService>().picture_size(sprite_.name);
    if (!size) return NativeSizeStatus::UnknownPicture;
    ScreenRect* rect = object().get_component<ScreenRect>();
    if (!rect) return NativeSizeStatus::NoScreenRect;
    rect->set_size(*size);
    return NativeSizeStatus::Done;
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite_, "picture name, or null for none")
        .field("color", &Image::color_, "tint [r, g, b, a], 0..1 each")
        .field("fillAmount", &Image::fill_, "how much of the picture is drawn, 0..1")
        .field("preserveAspect", &Image::preserve_aspect_, "keep the picture's proportions");
}

}  // namespace gw
