/*
 * Synthesizes a sound for each clip name and mixes the sounds into an SDL audio device. play_new
 * takes the sounds logged since the last call and hands the audible ones to play, which builds a
 * clip's samples on first use, caches them and queues a voice. SDL then calls callback on its own
 * thread, and mix adds the queued voices into the output. The voice list is shared by both
 * threads, so play changes it only under the device lock. If the device fails to open, device_
 * stays 0, why_ holds the reason and play does nothing.
 */
#include "sound_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_service.hpp"

namespace gw::play {

namespace {

bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// FNV-1a, so a name gives the same number on every run.
uint32_t hash_of(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

// The first matching word in the name picks the recipe, and its hash seeds the noise, so a name
// and length reproduce the same samples. A length of 0 becomes 0.05 s and 10 becomes 3 s.
std::vector<float> synthesize_clip(std::string_view name, double seconds) {
    const double len = std::clamp(seconds, 0.05, 3.0);
    std::vector<float> out(static_cast<std::size_t>(len * kSampleRate));
    // Xorshift would stay at zero forever from a zero seed; setting the low bit rules that out.
    uint32_t noise = hash_of(name) | 1u;
    auto rnd = [&] {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        return static_cast<float>(noise) / 2147483648.f - 1.f;
    };
    const float two_pi = 6.2831853f;
    float low = 0;  // a one-pole low-pass over the noise
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float u = t / static_cast<float>(len);  // 0..1 over the clip
        float s = 0;
        if (has(name, "click")) {
            s = (t < 0.04f ? std::sin(two_pi * 1800 * t) * (1 - t / 0.04f) : 0.f) +
                (t < 0.08f ? 0.5f * rnd() * std::exp(-t * 120) : 0.f);
        } else if (has(name, "page")) {
            low += 0.08f * (rnd() - low);
            // The swell reaches zero at u = 1 / 1.2, about 0.83, leaving the rest silent.
            s = 3.f * low * std::sin(3.14159265f * std::min(u * 1.2f, 1.f));
        } else if (has(name, "shot") || has(name, "gun") || has(name, "fire")) {
            low += 0.25f * (rnd() - low);
            s = (0.8f * low + 0.5f * std::sin(two_pi * 70 * t)) * std::exp(-t * 18);
        } else if (has(name, "head")) {
            // A wet thud and a bright ring: the headshot.
            s = std::sin(two_pi * (90 - 40 * u) * t) * std::exp(-t * 10) +
                0.4f * std::sin(two_pi * 1320 * t) * std::exp(-t * 6);
        } else if (has(name, "zombie") || has(name, "growl") || has(name, "attack")) {
            const float f = 85 + 15 * std::sin(two_pi * 6 * t);
            s = 0.6f * (std::fmod(f * t, 1.f) * 2 - 1) * std::sin(3.14159265f * u) + 0.15f * rnd();
        } else {
            const float f = 300.f + static_cast<float>(hash_of(name) % 600);
            s = std::sin(two_pi * f * t) * std::exp(-u * 4);
        }
        // Short fades at both ends keep it from clicking.
        const float edge = std::min({1.f, t / 0.003f, (static_cast<float>(len) - t) / 0.01f});
        out[i] = 0.5f * s * std::max(edge, 0.f);
    }
    return out;
}

SoundOutput::SoundOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SoundOutput::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        why_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Room for the 32 voices play allows, so push_back never reallocates while holding the lock.
    voices_.reserve(32);
    SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
    // A failed constructor has already undone its own SDL setup. Closing the device first stops
    // the callback before the voices go away.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundOutput::play_new(const AudioService& audio) {
    const auto& played = audio.played();
    for (std::size_t i = audio.new_since(seen_); i < played.size(); ++i) {
        const PlayedSound& p = played[i];
        if (!p.muted) play(p.clip, audio.clip_length(p.clip), p.volume, p.pitch);
    }
    // Muted sounds count as seen too, so they are not played later.
    seen_ = audio.played_total();
}

void SoundOutput::play(const std::string& clip, double seconds, float volume, float pitch) {
    if (device_ == 0 || clip.empty() || volume <= 0) return;
    auto it = clips_.find(clip);
    if (it == clips_.end())
        it =
            clips_
                .emplace(clip,
                         std::make_shared<const std::vector<float>>(synthesize_clip(clip, seconds)))
                .first;
    // Synthesis is finished by now, so the audio thread waits only for the push. With 32 voices
    // sounding, a new one is dropped.
    SDL_LockAudioDevice(device_);
    if (voices_.size() < 32)
        voices_.push_back({it->second, 0, std::max(0.1, static_cast<double>(std::fabs(pitch))),
                           std::min(volume, 1.f)});
    SDL_UnlockAudioDevice(device_);
}

void SoundOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SoundOutput*>(self)->mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(sizeof(float)));
}

void SoundOutput::mix(float* out, int frames) {
    // SDL does not clear the buffer, and the voices are added onto it.
    std::memset(out, 0, static_cast<std::size_t>(frames) * sizeof(float));
    for (Voice& v : voices_) {
        const auto& s = *v.samples;
        for (int i = 0; i < frames && v.position < static_cast<double>(s.size()); ++i) {
            out[i] += s[static_cast<std::size_t>(v.position)] * v.volume;
            // The step is the pitch: 2 skips every other sample, an octave up in half the time.
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return v.position >= static_cast<double>(v.samples->size());
    });
    // Voices add up: three at 0.5 make 1.5, cut to 1.
    for (int i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace gw::play
