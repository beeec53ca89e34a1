// Registers the audio module's components, records and enums with the type registry.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// AudioSource, AudioClipTable, AudioClipInfo and AudioRolloffMode.
void register_audio_types(TypeRegistry& r);

}  // namespace gw
