/*
 * Works out when a source's sounds end instead of following playback: starting one stores an end
 * time on the unscaled clock, and is_playing() compares the clock with it. The clip and its
 * one-shots have separate end times, so restarting the clip leaves the one-shots alone. Each start
 * is also recorded by the AudioService, which tracks the source until its sounds are over or it is
 * stopped.
 */
#include "platform/audio/audio_source.hpp"

#include <cmath>
#include <limits>

#include "platform/audio/audio_service.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip, "name of the clip play() starts")
        .field("volume", &AudioSource::volume, "0..1")
        .field("pitch", &AudioSource::pitch, "-3..3; also the playback rate")
        .field("spatialBlend", &AudioSource::spatial_blend, "0 (2-D) .. 1 (fully 3-D)")
        .field("dopplerLevel", &AudioSource::doppler_level, "0..5")
        .field("bypassEffects", &AudioSource::bypass_effects, "skip the source's effects")
        .field("bypassListenerEffects", &AudioSource::bypass_listener_effects,
               "skip the listener's effects")
        .field("bypassReverbZones", &AudioSource::bypass_reverb_zones, "skip reverb zones")
        .field("maxDistance", &AudioSource::max_distance,
               "world units at which 3-D attenuation ends, >= 0")
        .field("rolloffMode", &AudioSource::rolloff_mode, "Logarithmic, Linear or Custom")
        .field("playOnAwake", &AudioSource::play_on_awake, "play when it becomes enabled")
        .field("loop", &AudioSource::loop, "the clip starts over until stopped")
        .field("mute", &AudioSource::mute, "plays silently")
        .state("isPlaying", &AudioSource::playing_, "the clip or a one-shot still sounds")
        .op("Play", &AudioSource::op_play)
        .op("PlayOneShot", &AudioSource::op_play_one_shot)
        .op("Stop", &AudioSource::op_stop);
}

// The service holds a plain pointer to a playing source, which would dangle if it were not removed
// here.
AudioSource::~AudioSource() {
    if (playing_)
        if (auto* audio = host().find_service<AudioService>()) audio->untrack(*this);
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    stop();
}

bool AudioSource::can_play(std::string_view what) {
    if (is_active_and_enabled()) return true;
    host().log().warning("cannot " + std::string(what) + " on the disabled audio source at " +
                         object().path());
    return false;
}

// The sign of the pitch does not matter: a 3 s clip at pitch -1.5 ends 2 s from now. The result is
// fixed at the start, so a later change of pitch does not move it.
double AudioSource::sound_end(const AudioService& audio, std::string_view c) const {
    double rate = std::fabs(static_cast<float>(pitch));
    if (rate == 0) return std::numeric_limits<double>::infinity();  // stalled, never ends
    return host().clock().unscaled_time + audio.clip_length(c) / rate;
}

void AudioSource::play() {
    // An empty clip is tested first, so a source without one stays silent in the log even when
    // disabled.
    if (clip.empty() || !can_play("play")) return;
    AudioService& audio = host().service<AudioService>();
    // loop is read only here; clearing it later does not end a clip that already loops.
    clip_until_ = loop ? std::numeric_limits<double>::infinity() : sound_end(audio, clip);
    audio.record(*this, clip, volume, false);
    audio.track(*this);
}

void AudioSource::play_one_shot() {
    play_one_shot(clip);
}

void AudioSource::play_one_shot(std::string_view c, float volume_scale) {
    if (c.empty()) {
        host().log().warning("play_one_shot without a clip on the audio source at " +
                             object().path());
        return;
    }
    if (!can_play("play_one_shot")) return;
    AudioService& audio = host().service<AudioService>();
    // Keeps the later end, so a short one-shot does not cut off a longer one: with one running
    // until 10, another that ends at 8 leaves 10.
    one_shots_until_ = std::max<double>(one_shots_until_, sound_end(audio, c));
    audio.record(*this, std::string(c), volume * std::max(0.f, volume_scale), true);
    audio.track(*this);
}

// Also runs from on_disable(), so it must work on a source that never played; the flag then spares
// the service call.
void AudioSource::stop() {
    clip_until_ = -1;
    one_shots_until_ = -1;
    if (playing_) host().service<AudioService>().untrack(*this);
}

// Exact at the moment of the call, whereas the playing_ flag may stay set until the service's next
// refresh.
bool AudioSource::is_playing() const {
    double now = host().clock().unscaled_time;
    return now < clip_until_ || now < one_shots_until_;
}

}  // namespace gw
