// Registers the story subsystem's components with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// CoustomScaleEffect, TypeWriterEffect and CutScens (components), the dialog records and the
// camera placements.
void register_story_types(TypeRegistry& r);

}  // namespace gw
