// A sound source on an object: the clip it plays and how (volume, pitch, 3-D settings, looping).
// play() starts its clip, play_one_shot() layers a clip over it, stop() ends both. Headless the
// AudioService records each start; a sound lasts its clip's length / |pitch| of unscaled time
// (sound goes on while the game is paused), or until stopped when it loops.
#pragma once

#include <string>
#include <string_view>

#include "platform/audio/limited.hpp"
#include "platform/host/component.hpp"

namespace gw {

class AudioService;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Component {
  public:
    // --- settings (from the scene or set by code; out-of-range values are clamped) ---
    std::string clip;  // clip name; empty plays nothing
    Limited<0, 1> volume = 1;
    Limited<-3, 3> pitch = 1;
    Limited<0, 1> spatial_blend = 0;  // 0: 2-D, 1: fully 3-D
    Limited<0, 5> doppler_level = 1;
    bool bypass_effects = false;
    bool bypass_listener_effects = false;
    bool bypass_reverb_zones = false;
    Limited<0, unbounded> max_distance = 500;  // world units at which 3-D attenuation ends
    AudioRolloffMode rolloff_mode = AudioRolloffMode::Logarithmic;
    bool play_on_awake = true;  // play() whenever it becomes enabled
    bool loop = false;
    bool mute = false;  // plays silently (still recorded, with muted set)

    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;
    static void reflect(TypeBuilder<AudioSource>& t);

    void on_enable() override;
    // Disabling stops what it plays.
    void on_disable() override;

    // Starts `clip` from the beginning (again, if it plays). Nothing without a clip; a warning
    // and nothing while the source is disabled or its object inactive.
    void play();
    // Plays `clip` once over whatever plays, at volume × volume_scale; the source's own clip
    // stays. Without an argument: the source's clip. [Limits: 0 <= volume_scale]
    void play_one_shot();
    void play_one_shot(std::string_view clip, float volume_scale = 1);
    // Ends the clip and every one-shot.
    void stop();
    // True while the clip or a one-shot still sounds (valid at any time).
    bool is_playing() const;

  private:
    friend class AudioService;

    bool can_play(std::string_view what);
    double sound_end(const AudioService& audio, std::string_view clip) const;
    void op_play() { play(); }
    void op_play_one_shot(std::string c) { play_one_shot(c); }
    void op_stop() { stop(); }

    Fresh<double, -1> clip_until_;       // unscaled time at which the clip ends
    Fresh<double, -1> one_shots_until_;  // ... and the last one-shot
    Fresh<bool> playing_;                // for queries; refreshed every frame while set
    Fresh<std::size_t> service_slot_;
};

}  // namespace gw
