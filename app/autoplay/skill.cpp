#include "autoplay/skill.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "autoplay/bot.hpp"
#include "tui/tui_keys.hpp"

namespace gw::autoplay {

namespace {

// A terminal starts repeating a held key after about half a second, then about thirty times a
// second; a finger taps a key again no sooner than a tenth of a second after letting it go.
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatInterval = 1.0 / 30;
constexpr double kTapInterval = 0.1;
// The window's screen shape, which gives the view cone's width.
constexpr float kScreenAspect = 16.f / 9.f;

Skill human() {
    Skill s;
    s.kind = SkillKind::Human;
    s.turn_degrees_per_second = 240.f;
    s.scan_degrees_per_second = 180.f;
    s.reaction_seconds = 0.25;
    s.aim_error_degrees = 2.f;
    s.view_cone = true;
    s.memory_seconds = 1.0;
    s.burst_seconds = 0.5;
    s.burst_pause_seconds = 0.3;
    return s;
}

Skill terminal() {
    Skill s = human();
    s.kind = SkillKind::Terminal;
    s.terminal_keys = true;
    return s;
}

constexpr std::array<const char*, 3> kNames = {"bot", "human", "terminal"};

}  // namespace

std::optional<Skill> skill_named(std::string_view name) {
    if (name == "bot") return Skill{};
    if (name == "human") return human();
    if (name == "terminal") return terminal();
    return std::nullopt;
}

std::string_view to_string(SkillKind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

std::span<const char* const> skill_names() {
    return kNames;
}

// ---------------------------------------------------------------------------------------------

bool TerminalKey::update(bool want, double now) {
    if (want && !down_ && now - released_at_ >= kTapInterval) {
        // A press while the last one still holds counts as a repeat, as the terminal reads it.
        down_ = true;
        next_repeat_ = now + kRepeatDelay;
        until_ = now + (now < until_ ? repeat_ : first_);
    } else if (want && down_ && now >= next_repeat_) {
        until_ = now + repeat_;
        next_repeat_ += kRepeatInterval;
    } else if (!want && down_) {
        down_ = false;
        released_at_ = now;
    }
    return now < until_;
}

// ---------------------------------------------------------------------------------------------

Hands::Hands(const Skill& skill, uint64_t seed)
    : skill_(skill),
      // Its own random source: the game's stays as the seed makes it.
      rng_(seed * 0x9E3779B97F4A7C15ull + 0x51ED),
      spread_(0.f, skill.aim_error_degrees / std::sqrt(2.f)),
      fire_(tui::kFireFirstHoldMs / 1000.0, tui::kFireRepeatHoldMs / 1000.0),
      forward_(tui::kFirstHoldMs / 1000.0, tui::kRepeatHoldMs / 1000.0),
      back_(forward_),
      left_(forward_),
      right_(forward_) {
    set_field_of_view(60.f);
}

void Hands::set_field_of_view(float degrees) {
    const float half = std::clamp(degrees, 1.f, 179.f) / 2 / kRad2Deg;
    half_height_ = half * kRad2Deg;
    half_width_ = std::atan(std::tan(half) * kScreenAspect) * kRad2Deg;
}

bool Hands::in_view(const Vec3& eye, float yaw, float pitch, const Vec3& point) const {
    if (!skill_.view_cone) return true;
    const Vec3 d = point - eye;
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    if (across < 0.3f) return true;  // at arm's length: felt if not seen
    const float dyaw = wrap180(std::atan2(d.x, d.z) * kRad2Deg - yaw);
    const float dpitch = std::atan2(d.y, across) * kRad2Deg - pitch;
    return std::fabs(dyaw) <= half_width_ && std::fabs(dpitch) <= half_height_;
}

const Hands::Sighting* Hands::sighting(Object* m) const {
    for (const Sighting& s : sightings_)
        if (m && s.who.get() == m) return &s;
    return nullptr;
}

void Hands::seen(Object* m, double now) {
    if (!skill_.person()) return;
    for (Sighting& s : sightings_)
        if (m && s.who.get() == m) {
            // Out of mind once out of view too long: it is noticed afresh.
            if (now - s.last_seen > skill_.memory_seconds) s.first_seen = now;
            s.last_seen = now;
            return;
        }
    sightings_.push_back({Ref<Object>(m), now, now});
}

bool Hands::followed(Object* m, double now) const {
    const Sighting* s = sighting(m);
    return s && now - s->last_seen <= skill_.memory_seconds;
}

bool Hands::noticed(Object* m, double now) const {
    if (!skill_.person()) return true;
    const Sighting* s = sighting(m);
    return s && now - s->last_seen <= skill_.memory_seconds &&
           now - s->first_seen >= skill_.reaction_seconds;
}

void Hands::forget(double now) {
    if (!skill_.person()) return;
    std::erase_if(sightings_, [&](const Sighting& s) {
        return !s.who.get() || now - s.last_seen > skill_.memory_seconds;
    });
}

Vec2 Hands::aim_offset(Object* target) {
    if (skill_.aim_error_degrees <= 0) return {0, 0};
    if (target != aimed_at_ || redraw_) {
        aimed_at_ = target;
        redraw_ = false;
        offset_ = {spread_(rng_), skill_.terminal_keys ? 0.f : spread_(rng_)};
    }
    return offset_;
}

Vec2 Hands::look_input(float yaw_err, float pitch_err, float dt, Vec2 sens, double now) {
    if (!skill_.terminal_keys) {
        const float max_turn = skill_.turn_degrees_per_second * dt;
        return {std::clamp(yaw_err, -max_turn, max_turn) / sens.x,
                std::clamp(pitch_err, -max_turn, max_turn) / sens.y};
    }
    // An arrow key per step; held, it repeats after the terminal's pause. The view never
    // pitches: the terminal has no key for it.
    const float step = tui::kTurnPerKey * sens.x;
    const int want = yaw_err > step / 2 ? 1 : yaw_err < -step / 2 ? -1 : 0;
    float turn = 0;
    if (want != arrow_) {
        if (arrow_ != 0) arrow_released_at_ = now;
        arrow_ = 0;
        if (want != 0 && now - arrow_released_at_ >= kTapInterval) {
            arrow_ = want;
            arrow_repeat_at_ = now + kRepeatDelay;
            turn = static_cast<float>(want) * tui::kTurnPerKey;
        }
    } else if (want != 0 && now >= arrow_repeat_at_) {
        arrow_repeat_at_ += kRepeatInterval;
        turn = static_cast<float>(want) * tui::kTurnPerKey;
    }
    return {turn, 0};
}

bool Hands::on_aim(float yaw_err, float pitch_err, float dt, float sens_x) const {
    if (skill_.terminal_keys) return std::fabs(yaw_err) <= tui::kTurnPerKey * sens_x / 2;
    const float max_turn = skill_.turn_degrees_per_second * dt;
    return std::fabs(yaw_err) <= max_turn && std::fabs(pitch_err) <= max_turn;
}

bool Hands::trigger(bool want, double now) {
    bool pull = want;
    if (skill_.burst_seconds > 0) {
        // Each burst and pause a little longer or shorter than the last, as a finger keeps time.
        std::uniform_real_distribution<double> jitter(0.7, 1.3);
        if (firing_ && !(want && now < burst_until_)) {
            firing_ = false;
            redraw_ = true;
            pause_until_ = now + skill_.burst_pause_seconds * jitter(rng_);
        } else if (!firing_ && want && now >= pause_until_) {
            firing_ = true;
            burst_until_ = now + skill_.burst_seconds * jitter(rng_);
        }
        pull = firing_;
    }
    return skill_.terminal_keys ? fire_.update(pull, now) : pull;
}

Vec2 Hands::move(Vec2 want, double now) {
    if (!skill_.terminal_keys) return want;
    // Eight directions: a key for each axis that the wish leans on by more than 22.5 degrees.
    const float len = std::sqrt(want.x * want.x + want.y * want.y);
    const float lean = 0.38f * len;
    const bool w = len > 0 && want.y > lean, s = len > 0 && want.y < -lean;
    const bool d = len > 0 && want.x > lean, a = len > 0 && want.x < -lean;
    const float y = (forward_.update(w, now) ? 1.f : 0.f) - (back_.update(s, now) ? 1.f : 0.f);
    const float x = (right_.update(d, now) ? 1.f : 0.f) - (left_.update(a, now) ? 1.f : 0.f);
    return {x, y};
}

}  // namespace gw::autoplay
