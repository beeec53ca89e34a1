/*
 * Copies its clip lengths into the AudioService each time it is enabled; for a repeated name the
 * last entry wins.
 */
#include "platform/audio/audio_clip_table.hpp"

#include "platform/host/host.hpp"

namespace gw {

void AudioClipTable::reflect(TypeBuilder<AudioClipTable>& t) {
    t.field("clips", &AudioClipTable::clips, "[{name, length}]: seconds of each clip");
}

void AudioClipTable::on_enable() {
    AudioService& audio = host().service<AudioService>();
    for (const AudioClipInfo& c : clips)
        audio.set_clip_length(c.name, c.length);
}

}  // namespace gw
