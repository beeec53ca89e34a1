/*
 * Holds the UI state shared across a host: number separators, picture sizes by name, and the
 * canvas with its orientation. Nothing is pushed to widgets from here; FitToCanvas, for one, reads
 * the canvas size back itself.
 */
#include "platform/ui/ui_service.hpp"

#include <cassert>

namespace gw {

UiService::UiService(Host& host) : host_(host) {
    set_number_locale({});
}

void UiService::set_number_locale(std::string setting) {
    std::string name = setting.empty() ? number_locale_from_environment() : std::move(setting);
    bool known = false;
    locale_ = number_locale_named(name, &known);
    if (!known)
        host_.log().warning("number locale '" + name +
                            "' is not in the locale table; numbers use ',' and '.'");
}

void UiService::define_picture(std::string name, Vec2 size) {
    assert(size.x >= 0 && size.y >= 0);
    pictures_[std::move(name)] = size;
}

std::optional<Vec2> UiService::picture_size(std::string_view name) const {
    // The map's std::less<> comparator allows this lookup by string_view without building a
    // std::string.
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return std::nullopt;
    return it->second;
}

void UiService::set_canvas_size(Vec2 size) {
    assert(size.x > 0 && size.y > 0);
    canvas_ = size;
}

void UiService::set_orientation(ScreenOrientation o) {
    assert(o != ScreenOrientation::Unknown);
    if (o == orientation_) return;
    orientation_ = o;
    const bool tall = canvas_.y > canvas_.x;
    // Swaps only when the canvas shape disagrees with the new orientation: 1920x1080 turned to
    // Portrait becomes 1080x1920, while a canvas already set to 1080x1920 stays.
    if (tall != (o == ScreenOrientation::Portrait)) canvas_ = {canvas_.y, canvas_.x};
}

}  // namespace gw
