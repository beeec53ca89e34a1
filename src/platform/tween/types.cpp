/*
 * Copies the easing table into owned name and value pairs, then hands them over as the "Easing"
 * enumeration.
 */
#include "platform/tween/types.hpp"

#include "platform/tween/easing.hpp"

namespace gw {

void register_tween_types(TypeRegistry& r) {
    std::vector<std::pair<std::string, Easing>> members;
    for (const EasingName& n : easing_names())
        members.emplace_back(std::string(n.name), n.easing);
    r.enumeration<Easing>("Easing", std::move(members));
}

}  // namespace gw
