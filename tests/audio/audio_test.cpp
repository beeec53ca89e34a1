/*
 * Checks what the audio service records as played and how long a source counts as playing. Sources
 * report each start to the service, which stamps it with game time, while the playing state runs
 * on unscaled time and the clip lengths from a table in the scene. The tests drive both clocks
 * with frames and the time scale, then look at the record, at each source's state and at the log.
 * The last one compares limits applied in code with limits applied at load.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_service.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// The table gives lengths for joke and headshot but not for ambience. The radio does not turn
// playOnAwake off, so it is the first entry in the record of each world loaded from this.
const char* kScene = R"([
  {"name": "Clips", "components": [{"type": "AudioClipTable",
     "clips": [{"name": "joke", "length": 2}, {"name": "headshot", "length": 0.5}]}]},
  {"name": "Level", "children": [{"name": "HUD", "components": [
     {"type": "AudioSource", "clip": "headshot", "playOnAwake": false, "volume": 0.8}]}]},
  {"name": "Radio", "components": [
     {"type": "AudioSource", "clip": "ambience", "loop": true, "mute": true}]}
])";

struct AudioWorld : test::TestWorld {
    AudioWorld() : TestWorld(register_audio_types) { load(kScene); }
    AudioSource& hud() { return get<AudioSource>("/Level/HUD"); }
    AudioService& audio() { return host.service<AudioService>(); }
};

TEST(Audio, RecordsWhatPlaysWithTimeAndSource) {
    AudioWorld w;
    // Being muted does not keep a clip out of the record; the entry carries a flag instead.
    ASSERT_EQ(w.audio().played().size(), 1u) << "the radio plays on start";
    EXPECT_EQ(w.audio().played()[0].clip, "ambience");
    EXPECT_TRUE(w.audio().played()[0].muted);

    w.host.run_frames(30);
    w.hud().play();
    // The volume argument scales the source's own volume: 0.5 * 0.8 gives the 0.4 expected below.
    w.hud().play_one_shot("step_2", 0.5f);
    w.host.set_time_scale(0);  // the record is in game time
    w.host.run_frames(30);
    // Without a name the source's own clip is used, here headshot. Time is frozen, so the entry
    // still says 0.5 s although 60 frames have run.
    w.hud().play_one_shot();

    const auto& p = w.audio().played();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].clip, "headshot");
    EXPECT_EQ(p[1].source, "/Level/HUD");
    EXPECT_NEAR(p[1].time, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(p[1].volume, 0.8f);
    EXPECT_FALSE(p[1].one_shot);
    EXPECT_EQ(p[2].clip, "step_2");
    EXPECT_FLOAT_EQ(p[2].volume, 0.4f);
    EXPECT_TRUE(p[2].one_shot);
    EXPECT_EQ(p[3].clip, "headshot");
    EXPECT_NEAR(p[3].time, 0.5, 1e-9);

    Json j = w.audio().played_json();
    ASSERT_EQ(j.size(), 4u);
    // The JSON form carries just clip, source and time; volume, mute and one-shot can be read only
    // from the record itself.
    EXPECT_EQ(j[1], (Json{{"clip", "headshot"}, {"source", "/Level/HUD"}, {"time", p[1].time}}));
}

TEST(Audio, PlaysForTheClipLengthInUnscaledTime) {
    AudioWorld w;
    AudioSource& s = w.hud();
    EXPECT_DOUBLE_EQ(w.audio().clip_length("joke"), 2);
    EXPECT_DOUBLE_EQ(w.audio().clip_length("unknown"), 1) << "the default length";

    s.clip = "joke";
    s.pitch = 2;  // twice as fast: one second
    s.play();
    w.host.set_time_scale(0);  // sound goes on while the game is paused
    // At pitch 2 the 2 s joke lasts 1 s. 59 frames are about 0.983 s, so it still plays; two more
    // reach about 1.017 s and it has ended.
    w.host.run_frames(59);
    EXPECT_TRUE(s.is_playing());
    w.host.run_frames(2);
    EXPECT_FALSE(s.is_playing());
    // Looks the value up through reflection, the way a query by name would, so the reflected flag
    // is checked apart from is_playing().
    const FieldInfo* is_playing = w.registry.find("AudioSource")->find_field("isPlaying");
    EXPECT_EQ(is_playing->write(&s, WriteContext{&w.registry}), Json(false))
        << "the flag a query reads follows";

    // A one-shot keeps the source playing; stop() ends the clip and every one-shot.
    s.pitch = 1;
    s.play_one_shot("joke");
    w.host.frame();
    EXPECT_EQ(is_playing->write(&s, WriteContext{&w.registry}), Json(true));
    // 100 frames are about 1.67 s, less than the 2 s the joke lasts at normal pitch, so it is
    // stop() that ends it.
    w.host.run_frames(100);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());

    AudioSource& radio = w.get<AudioSource>("/Radio");
    // Ten seconds, far beyond the default length of 1 s that a clip missing from the table gets.
    w.host.run_frames(600);
    EXPECT_TRUE(radio.is_playing()) << "a loop plays until stopped";
    w.host.find_path("/Radio")->set_active(false);
    EXPECT_FALSE(radio.is_playing()) << "disabling stops it";
    w.host.find_path("/Radio")->set_active(true);
    EXPECT_TRUE(radio.is_playing()) << "and play-on-start plays it again";
    // The joke was the latest entry before this, so ambience at the end shows that the replay was
    // recorded as a new start.
    EXPECT_EQ(w.audio().played().back().clip, "ambience");
}

TEST(Audio, WhatDoesNotPlay) {
    AudioWorld w;
    // The radio's entry is already in the record, so the test compares against this count and not
    // against zero.
    std::size_t before = w.audio().played().size();
    AudioSource& s = w.hud();
    s.set_enabled(false);
    s.play();
    s.set_enabled(true);
    // With no clip set, neither call may start or record anything. The log is checked for the
    // one-shot case.
    s.clip.clear();
    s.play();
    s.play_one_shot();
    EXPECT_EQ(w.audio().played().size(), before);
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(w.host.log().contains("cannot play on the disabled audio source at /Level/HUD"));
    EXPECT_TRUE(
        w.host.log().contains("play_one_shot without a clip on the audio source at /Level/HUD"));
}

TEST(Audio, SettingsStayInRange) {
    // A voice source set up the way an NPC builds it at enable.
    AudioWorld w;
    // The source is added to a live object and set up afterwards, so each setting takes effect
    // through plain assignment.
    AudioSource& v = w.host.find_path("/Level")->add_component<AudioSource>();
    v.spatial_blend = 1;
    v.volume = 0.7f;
    v.doppler_level = 0;
    v.bypass_effects = v.bypass_listener_effects = v.bypass_reverb_zones = true;
    v.max_distance = 10;
    v.rolloff_mode = AudioRolloffMode::Linear;
    v.play_on_awake = false;
    EXPECT_FLOAT_EQ(v.volume, 0.7f);
    // Out-of-range values assigned in code are clamped without an error: 2 becomes 1, -5 becomes
    // -3, and adding 1 to a blend of 1 leaves 1. Compound assignment goes through the same limits.
    v.volume = 2;
    v.pitch = -5;
    v.spatial_blend += 1;
    EXPECT_FLOAT_EQ(v.volume, 1);
    EXPECT_FLOAT_EQ(v.pitch, -3);
    EXPECT_FLOAT_EQ(v.spatial_blend, 1);

    struct Case {
        const char* component;
        const char* path;
        const char* message;
    };
    // The same limits are errors when they come from data: a volume of 1.5 fails the load and is
    // not lowered to 1.
    const Case cases[] = {
        {R"({"type": "AudioSource", "volume": 1.5})", "/volume",
         "expected a number from 0 to 1, got 1.5"},
        {R"({"type": "AudioSource", "pitch": 4})", "/pitch", "from -3 to 3, got 4"},
        {R"({"type": "AudioSource", "spatialBlend": -0.1})", "/spatialBlend", "got -0.1"},
        {R"({"type": "AudioSource", "dopplerLevel": 6})", "/dopplerLevel", "from 0 to 5"},
        {R"({"type": "AudioSource", "maxDistance": -1})", "/maxDistance",
         "expected a number of at least 0, got -1"},
        {R"({"type": "AudioSource", "volume": "loud"})", "/volume", "expected a number"},
        {R"({"type": "AudioSource", "rolloffMode": "Exponential"})", "/rolloffMode",
         "not a member of AudioRolloffMode"},
        {R"({"type": "AudioClipTable", "clips": [{"name": "a", "length": 0}]})", "/clips/0/length",
         "length must be greater than 0 seconds"},
        {R"({"type": "AudioClipTable", "clips": [{"length": 2}]})", "/clips/0/name",
         "a clip needs a name"},
    };
    for (const Case& c : cases) {
        // A fresh world per case, so that nothing from an earlier failed load can affect the next.
        test::TestWorld bad(register_audio_types);
        try {
            bad.load(Json::parse(std::string(R"([{"name": "A", "components": [)") + c.component +
                                 "]}]"));
            ADD_FAILURE() << "loaded: " << c.component;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.json_path(), std::string("/objects/0/components/0") + c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gw
