/*
 * Keeps the log of started sounds, the table of clip lengths and the list of sources that are
 * playing. A source logs each start and is then tracked; once a frame the step drops those whose
 * sounds have ended. The flag and slot stored in the source mirror the list, so only track and
 * untrack may change them.
 */
#include "platform/audio/audio_service.hpp"

#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/host/object.hpp"

namespace gw {

void AudioClipInfo::reflect(TypeBuilder<AudioClipInfo>& t) {
    t.field("name", &AudioClipInfo::name, "clip name, as sources give it")
        .field("length", &AudioClipInfo::length, "seconds at pitch 1, > 0");
}

void Codec<AudioClipInfo>::read(const Json& j, AudioClipInfo& v, ReadContext& cx) {
    read_record(record_info(typeid(AudioClipInfo), cx.registry), &v, j, cx);
    if (v.name.empty()) cx.at("name").fail("a clip needs a name");
    if (!(v.length > 0) || !std::isfinite(v.length))
        cx.at("length").fail("length must be greater than 0 seconds, got " +
                             float_json(v.length).dump());
}

Json AudioService::played_json() const {
    Json out = Json::array();
    for (const PlayedSound& p : played())
        out.push_back({{"clip", p.clip}, {"source", p.source}, {"time", p.time}});
    return out;
}

double AudioService::clip_length(std::string_view clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? default_length_ : it->second;
}

void AudioService::set_clip_length(std::string clip, double seconds) {
    // Zero, negative and NaN lengths are ignored, and an earlier entry stays.
    if (!(seconds > 0)) return;
    lengths_[std::move(clip)] = seconds;
}

void AudioService::set_default_clip_length(double seconds) {
    if (seconds > 0) default_length_ = seconds;
}

void AudioService::record(const AudioSource& source, const std::string& clip, float volume,
                          bool one_shot) {
    played_.push(
        {clip, source.object().path(), host_.time(), volume, source.pitch, one_shot, source.mute});
}

void AudioService::track(AudioSource& s) {
    if (s.playing_) return;
    s.playing_ = true;
    s.service_slot_ = playing_.size();
    playing_.push_back(&s);
}

// The last entry takes the freed slot and its stored slot follows, so removal needs no search. If
// s is itself the last, it is written over itself and popped.
void AudioService::untrack(AudioSource& s) {
    if (!s.playing_) return;
    s.playing_ = false;
    AudioSource* last = playing_.back();
    playing_[s.service_slot_] = last;
    last->service_slot_ = s.service_slot_;
    playing_.pop_back();
}

void AudioService::step(FramePhase phase) {
    if (phase != FramePhase::BeforeRoutines) return;
    // Goes backwards because untrack() moves the last entry into slot i: of three sources, if the
    // one at 1 has ended, the one at 2 moves there, and it was already checked.
    for (std::size_t i = playing_.size(); i-- > 0;)
        if (!playing_[i]->is_playing()) untrack(*playing_[i]);
}

}  // namespace gw
