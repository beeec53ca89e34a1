/*
 * Tells the type registry about the audio enum, record and components, so that scene files can
 * name them and the generic Codec can find their descriptions by C++ type at run time.
 */
#include "platform/audio/types.hpp"

#include "platform/audio/audio_clip_table.hpp"
#include "platform/audio/audio_source.hpp"

namespace gw {

void register_audio_types(TypeRegistry& r) {
    r.enumeration<AudioRolloffMode>("AudioRolloffMode",
                                    {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                     {"Linear", AudioRolloffMode::Linear},
                                     {"Custom", AudioRolloffMode::Custom}});
    r.reflect_record<AudioClipInfo>("AudioClipInfo");
    r.reflect_component<AudioSource>("AudioSource");
    r.reflect_component<AudioClipTable>("AudioClipTable");
}

}  // namespace gw
