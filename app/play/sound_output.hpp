// The game's sounds through SDL audio: every clip the audio service records as started is
// played here with a sound made up from the clip's name (a click, a page turn, a thud, a
// growl...), at the source's volume and pitch. Without a sound device it stays silent.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw {
class AudioService;
}

namespace gw::play {

// Mono samples at kSampleRate made for a clip name, `seconds` long (capped at 3 s).
inline constexpr int kSampleRate = 44100;
std::vector<float> synthesize_clip(std::string_view name, double seconds);

class SoundOutput {
  public:
    SoundOutput();  // opens the default device; silent when there is none
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool available() const { return device_ != 0; }
    const std::string& why_silent() const { return why_; }
    // Starts every sound the service recorded since the last call.
    void play_new(const AudioService& audio);
    // Starts a clip by name now.
    void play(const std::string& clip, double seconds, float volume, float pitch);

  private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0, step = 1;
        float volume = 1;
    };
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames);

    SDL_AudioDeviceID device_ = 0;
    std::string why_;
    std::size_t seen_ = 0;
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> clips_;
    std::vector<Voice> voices_;  // touched under the device lock only
};

}  // namespace gw::play
