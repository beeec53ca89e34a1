/*
 * Reads one widget property off an object as JSON: the key picks the branch, and the first
 * matching component in it answers.
 */
#include "platform/ui/widget_values.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace gw {

std::optional<Json> widget_value(const Object& o, std::string_view key) {
    WriteContext wc;
    if (key == "text") {
        if (auto* t = o.get_component<Text>()) return Json(t->text());
    } else if (key == "fill") {
        if (auto* i = o.get_component<Image>()) return float_json(i->fill_amount());
    } else if (key == "color") {
        if (auto* t = o.get_component<Text>()) return Codec<Color>::write(t->color(), wc);
        if (auto* i = o.get_component<Image>()) return Codec<Color>::write(i->color(), wc);
    } else if (key == "sprite") {
        // An Image with no picture yields a JSON null, which is still a value and differs from the
        // empty optional.
        if (auto* i = o.get_component<Image>()) return Codec<Sprite>::write(i->sprite(), wc);
    } else if (key == "interactable") {
        if (auto* b = o.get_component<Button>()) return Json(b->interactable());
        if (auto* t = o.get_component<Toggle>()) return Json(t->interactable());
    } else if (key == "isOn") {
        if (auto* t = o.get_component<Toggle>()) return Json(t->is_on());
    }
    // Reached for an unknown key and for a known key whose widget is absent, so callers cannot
    // tell these apart.
    return std::nullopt;
}

}  // namespace gw
