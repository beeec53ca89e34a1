// Widget values as a scenario or a query reads them off an object: `text`, `fill`, `color`,
// `interactable`, `sprite` and `isOn`, from whichever widget the object carries.
#pragma once

#include <optional>
#include <string_view>

#include "platform/data/registry.hpp"

namespace gw {

// The value, or empty when the object carries no widget with it. `color` is the Text's when
// there is one, else the Image's; `interactable` the Button's, else the Toggle's.
std::optional<Json> widget_value(const Object& o, std::string_view key);

}  // namespace gw
