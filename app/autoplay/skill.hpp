// How well the autoplay bot plays. The bot's own skill is a quick thumb that sees every zombie in
// its sight lines; `human` plays with a person's limits (a reaction time, a turn rate, an aim
// that is off by a little, a view cone, bursts of fire), and `terminal` adds what the terminal
// front end's keys allow (no looking up or down, turning in the arrow key's steps, movement and
// fire keys held as the terminal holds them). Hands turns the fight's wishes into what those
// limits let through; with the bot's own skill it passes them on untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/math.hpp"
#include "platform/host/object.hpp"

namespace gw::autoplay {

enum class SkillKind { Bot, Human, Terminal };

struct Skill {
    SkillKind kind = SkillKind::Bot;
    // A quick thumb on a phone, not a snap.
    float turn_degrees_per_second = 540.f;
    float scan_degrees_per_second = 180.f;
    // Zombies looked at per frame, nearest first, and sight lines drawn to them.
    std::size_t zombies_looked_at = 8;
    int sight_lines = 4;
    // --- a person's limits (0: none) ---
    double reaction_seconds = 0;  // from first seeing a zombie to acting on it
    float aim_error_degrees = 0;  // the spread of where it aims, RMS, drawn anew for each burst
    bool view_cone = false;       // sees only what the camera shows
    double memory_seconds = 0;    // a zombie out of view is still followed for this long
    double burst_seconds = 0;     // the trigger held this long, then let go
    double burst_pause_seconds = 0;
    // --- the terminal's keys ---
    bool terminal_keys = false;

    bool person() const { return kind != SkillKind::Bot; }
};

// The skill --skill names ("bot", "human", "terminal"); none for another word.
std::optional<Skill> skill_named(std::string_view name);
std::string_view to_string(SkillKind kind);
std::span<const char* const> skill_names();

// A key of the terminal, held as the terminal holds it: pressed, it counts as held for the
// first hold; kept down, the repeats start after a pause and each holds it a little longer; let
// go, it stays held until the last hold runs out. Taps come no faster than a finger makes them.
class TerminalKey {
  public:
    TerminalKey(double first_hold, double repeat_hold) : first_(first_hold), repeat_(repeat_hold) {}
    // The key wanted down (or not) this frame; returns whether the game sees it held.
    bool update(bool want, double now);

  private:
    double first_, repeat_;
    bool down_ = false;
    double next_repeat_ = 0, until_ = -100, released_at_ = -100;
};

// The person's hands and eyes: what it has noticed, where it aims, the trigger and the keys.
class Hands {
  public:
    Hands(const Skill& skill, uint64_t seed);

    const Skill& skill() const { return skill_; }

    // --- the eyes ---
    // Whether a point is on screen for a view at this yaw and pitch (always, without a cone).
    bool in_view(const Vec3& eye, float yaw, float pitch, const Vec3& point) const;
    // The camera's vertical field of view in degrees (the screen is 16:9).
    void set_field_of_view(float degrees);
    // A foe (zombie or hostile NPC) seen (in view and in the clear) this frame.
    void seen(Object* m, double now);
    // Whether a foe out of view was seen lately enough to be followed.
    bool followed(Object* m, double now) const;
    // Whether a foe in the clear may be acted on: seen long enough ago to have reacted, and
    // in view now or lately. Always, for the bot's own skill.
    bool noticed(Object* m, double now) const;
    // Forgets foes whose objects are gone, or long out of view.
    void forget(double now);

    // --- aiming ---
    // The aim's offset (yaw, pitch degrees) for the foe on aim: drawn anew when it changes
    // and at each burst.
    Vec2 aim_offset(Object* target);
    // This frame's look input towards an error in degrees: within the turn rate (and in the
    // terminal, in its arrow key's steps and never up or down); `sens` is the view's degrees per
    // unit of look input.
    Vec2 look_input(float yaw_err, float pitch_err, float dt, Vec2 sens, double now);
    // Whether the view will be on the aim after this frame's turn (`sens_x` as above).
    bool on_aim(float yaw_err, float pitch_err, float dt, float sens_x) const;

    // --- the trigger and the feet ---
    // The trigger this frame, for a wish to fire: in bursts, with a pause between them.
    bool trigger(bool want, double now);
    // The feet: the terminal moves in its keys' eight directions, held as it holds them.
    Vec2 move(Vec2 want, double now);
    // Whether the terminal has the key at all (it has no sprint).
    bool can_sprint() const { return !skill_.terminal_keys; }

  private:
    struct Sighting {
        Ref<Object> who;  // null once the foe's object is gone
        double first_seen, last_seen;
    };
    const Sighting* sighting(Object* m) const;

    Skill skill_;
    std::mt19937_64 rng_;
    std::normal_distribution<float> spread_;
    float half_width_ = 46.f, half_height_ = 30.f;  // the view cone's half angles, degrees
    std::vector<Sighting> sightings_;
    // --- aiming ---
    Object* aimed_at_ = nullptr;
    Vec2 offset_{0, 0};
    bool redraw_ = true;  // a burst ended: the next aim is drawn anew
    // --- the trigger: a burst runs until burst_until_, then none before pause_until_ ---
    bool firing_ = false;
    double burst_until_ = -100, pause_until_ = -100;
    // --- the terminal's keys: the arrow held (-1, +1 or 0), when it next repeats ---
    int arrow_ = 0;
    double arrow_repeat_at_ = 0, arrow_released_at_ = -100;
    TerminalKey fire_, forward_, back_, left_, right_;
};

}  // namespace gw::autoplay
