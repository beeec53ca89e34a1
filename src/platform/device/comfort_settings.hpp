// The player's comfort settings for the view: head-bob, roll and landing-dip scales, look and
// aim sensitivity, inverted look and the field of view. Built-in defaults change nothing; the
// settings file ([comfort]) sets the deployer's defaults and progress-store keys (written by a
// settings screen) override them for this player. One per host: host.service<ComfortSettings>().
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/data/registry.hpp"

namespace gw {

namespace persist {
class Settings;
}

enum class Comfort : std::size_t {
    HeadBob,          // scale of the view's bob: 0 = no bob
    CameraRoll,       // scale of the view's roll: 0 = no roll
    LandingDip,       // scale of the dip on landing: 0 = no dip
    LookSensitivity,  // multiplies the mouse-look sensitivities
    AimSensitivity,   // multiplies them again while aiming
    InvertY,          // 1: looking up and down is inverted; 0: not
    FieldOfView,      // the player camera's vertical field of view, degrees
};
inline constexpr std::size_t kComfortCount = 7;

struct ComfortInfo {
    std::string_view setting;  // key in the settings file's [comfort] group
    std::string_view key;      // progress-store key (a float; InvertY an int)
    float lo, hi;              // accepted values, both included
    float fallback;            // built-in default
    std::string_view label;    // as a settings screen shows it
};
const ComfortInfo& comfort_info(Comfort c);

class ComfortSettings : public Service {
  public:
    explicit ComfortSettings(Host& host);

    // The deployer's defaults: comfort.* of the settings file. Throws persist::SettingsError
    // naming the setting when a value is outside its limits (nothing is changed then).
    void apply_settings(const persist::Settings& settings);
    // The player's values: each stored key within its limits replaces the default; a stored
    // value outside them is logged at error level and left in the store. Called at every
    // scene load.
    void refresh();
    void on_scene_loaded() override { refresh(); }

    // Stores the player's value under its key (when the store is open) and uses it from now on.
    // False, with nothing changed, when `v` is outside the limits.
    bool set(Comfort c, float v);
    float get(Comfort c) const { return values_[static_cast<std::size_t>(c)]; }

    float head_bob() const { return get(Comfort::HeadBob); }
    float camera_roll() const { return get(Comfort::CameraRoll); }
    float landing_dip() const { return get(Comfort::LandingDip); }
    float look_sensitivity() const { return get(Comfort::LookSensitivity); }
    float aim_sensitivity() const { return get(Comfort::AimSensitivity); }
    bool invert_y() const { return get(Comfort::InvertY) != 0; }
    float field_of_view() const { return get(Comfort::FieldOfView); }

    // "Head bob 100%", "Invert look off", "Field of view 60", one line per setting.
    std::string describe(Comfort c) const;

  private:
    Host& host_;
    std::array<float, kComfortCount> defaults_{};
    std::array<float, kComfortCount> values_{};
};

}  // namespace gw
