// The audio output of the game. Headless it plays nothing and records every sound a source
// starts (clip, the source's object path, game time): the scenario query `audio` reads that
// record. It also knows how long each clip lasts, so that sources can tell whether they still play.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/record_ring.hpp"

namespace gw {

class AudioSource;

// One sound started by a source.
struct PlayedSound {
    std::string clip;
    std::string source;  // object path of the source, "/A/B", when it started
    double time = 0;     // game time at which it started
    float volume = 1;    // the source's volume (times the one-shot's scale)
    float pitch = 1;
    bool one_shot = false;
    bool muted = false;  // started on a muted source: it plays, silently
};

// A clip's length, as the game's clip table gives it.
struct AudioClipInfo {
    std::string name;
    float length = 1;  // seconds at pitch 1 [Limits: 0 < length]

    static void reflect(TypeBuilder<AudioClipInfo>& t);
};

template <>
struct Codec<AudioClipInfo> {
    static void read(const Json& j, AudioClipInfo& v, ReadContext& cx);
    static Json write(const AudioClipInfo& v, const WriteContext& cx) {
        return write_record(record_info(typeid(AudioClipInfo), cx.registry), &v, cx);
    }
    static void remap(AudioClipInfo&, const RemapContext&) {}
};

class AudioService : public Service {
  public:
    explicit AudioService(Host& host) : host_(host) {}
    // Refreshes the isPlaying flag of the sources that play (BeforeRoutines, once a frame).
    void step(FramePhase phase) override;

    // --- the record (valid at any time; grows for the whole run, across scene loads, unless
    // keep_last() limits it) ---
    const std::vector<PlayedSound>& played() const { return played_.entries(); }
    // Sounds started so far, dropped and cleared ones among them: a reader that remembers it
    // finds what is new from played()[new_since(seen)] on.
    std::size_t played_total() const { return played_.total(); }
    std::size_t new_since(std::size_t seen) const { return played_.index_after(seen); }
    // Long runs keep only the newest `n` sounds at least (0: all, the default).
    void keep_last(std::size_t n) { played_.set_keep(n); }
    // [{"clip", "source", "time"}, ...] in the order the sounds started.
    Json played_json() const;
    void clear_played() { played_.clear(); }

    // --- clip lengths ---
    // Seconds of `clip` at pitch 1: from the table, else the default length.
    double clip_length(std::string_view clip) const;
    // [Limits: 0 < seconds] Kept for the whole run.
    void set_clip_length(std::string clip, double seconds);
    // Length of a clip that is not in the table (1 s unless changed). [Limits: 0 < seconds]
    void set_default_clip_length(double seconds);

  private:
    friend class AudioSource;

    void record(const AudioSource& source, const std::string& clip, float volume, bool one_shot);
    void track(AudioSource& s);
    void untrack(AudioSource& s);

    Host& host_;
    RecordRing<PlayedSound> played_;
    std::map<std::string, double, std::less<>> lengths_;
    double default_length_ = 1;
    std::vector<AudioSource*> playing_;  // sources whose isPlaying flag is set
};

}  // namespace gw
