// Registers the UI widgets with the type registry: ScreenRect, Text, Image, Button, Toggle,
// PictureCatalog (components), PictureInfo (record), GradientMode and ClickStatus (enums).
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

void register_ui_types(TypeRegistry& r);

}  // namespace gw
