/*
 * Layers the comfort values in two arrays: defaults_ starts from the table and is replaced by the
 * settings file, and values_ is defaults_ with the player's stored keys laid over it. The getters
 * read only values_, so a change to either layer shows after refresh() has rebuilt it; set()
 * writes values_ and the open store directly. One table supplies the names and limits that
 * loading, setting and describing share.
 */
#include "platform/device/comfort_settings.hpp"

#include <cmath>
#include <cstdio>

#include "platform/host/host.hpp"
#include "platform/persist/settings.hpp"
#include "platform/persist/storage.hpp"

namespace gw {

namespace {

// Rows are found by casting Comfort to an index, so they must stay in the order of that enum. A
// swapped pair would still compile and give each setting the other's key and limits.
constexpr ComfortInfo kInfo[kComfortCount] = {
    {"head_bob", "CameraHeadBob", 0, 2, 1, "Head bob"},
    {"camera_roll", "CameraRoll", 0, 2, 1, "Camera roll"},
    {"landing_dip", "CameraLandingDip", 0, 2, 1, "Landing dip"},
    {"look_sensitivity", "LookSensitivity", 0.1f, 5, 1, "Look sensitivity"},
    {"aim_sensitivity", "AimSensitivity", 0.1f, 5, 1, "Aim sensitivity"},
    {"invert_y", "InvertLookY", 0, 1, 0, "Invert look"},
    {"field_of_view", "FieldOfView", 30, 120, 60, "Field of view"},
};

bool within(const ComfortInfo& info, float v) {
    return std::isfinite(v) && v >= info.lo && v <= info.hi;
}

}  // namespace

const ComfortInfo& comfort_info(Comfort c) {
    return kInfo[static_cast<std::size_t>(c)];
}

ComfortSettings::ComfortSettings(Host& host) : host_(host) {
    for (std::size_t i = 0; i < kComfortCount; ++i)
        defaults_[i] = values_[i] = kInfo[i].fallback;
}

void ComfortSettings::apply_settings(const persist::Settings& s) {
    // Values gather in a local array, so a throw on a later setting leaves defaults_ and values_
    // as they were.
    std::array<float, kComfortCount> d{};
    for (std::size_t i = 0; i < kComfortCount; ++i) {
        const std::string key = "comfort." + std::string(kInfo[i].setting);
        // Invert look is a boolean in the settings file and an int in the store, but is held here
        // as 1 or 0 so that one float array serves every setting.
        const float v = static_cast<Comfort>(i) == Comfort::InvertY
                            ? (s.get_bool(key) ? 1.f : 0.f)
                            : static_cast<float>(s.get_number(key));
        if (!within(kInfo[i], v)) {
            char limits[64];
            std::snprintf(limits, sizeof limits, "%g to %g", kInfo[i].lo, kInfo[i].hi);
            throw persist::SettingsError("setting '" + key + "' must be from " + limits + ", got " +
                                         std::to_string(v));
        }
        d[i] = v;
    }
    defaults_ = d;
    // Rebuilds values_ over the new defaults; without it the getters would keep returning the old
    // ones.
    refresh();
}

void ComfortSettings::refresh() {
    // Starting again from the defaults makes a key that is no longer stored fall back. With no
    // open store, the defaults are the result.
    values_ = defaults_;
    auto* storage = host_.find_service<persist::Storage>();
    if (!storage || !storage->is_open()) return;
    const persist::ProgressStore& prefs = storage->prefs();
    for (std::size_t i = 0; i < kComfortCount; ++i) {
        const auto entry = prefs.find(kInfo[i].key);
        if (!entry) continue;
        const float v = static_cast<Comfort>(i) == Comfort::InvertY
                            ? static_cast<float>(prefs.get_int(kInfo[i].key))
                            : prefs.get_float(kInfo[i].key);
        if (within(kInfo[i], v))
            values_[i] = v;
        else
            host_.log().error("stored " + std::string(kInfo[i].key) + " " + std::to_string(v) +
                              " is outside its limits; using " + std::to_string(defaults_[i]));
    }
}

bool ComfortSettings::set(Comfort c, float v) {
    const ComfortInfo& info = comfort_info(c);
    if (!within(info, v)) return false;
    // Takes effect even when the store is closed, but then lasts only until the next refresh().
    values_[static_cast<std::size_t>(c)] = v;
    if (auto* storage = host_.find_service<persist::Storage>(); storage && storage->is_open()) {
        if (c == Comfort::InvertY)
            storage->prefs().set_int(info.key, v != 0 ? 1 : 0);
        else
            storage->prefs().set_float(info.key, v);
    }
    return true;
}

std::string ComfortSettings::describe(Comfort c) const {
    const ComfortInfo& info = comfort_info(c);
    const float v = get(c);
    char buf[64];
    switch (c) {
        case Comfort::InvertY:
            std::snprintf(buf, sizeof buf, "%s", v != 0 ? "on" : "off");
            break;
        case Comfort::FieldOfView:
            std::snprintf(buf, sizeof buf, "%.0f", v);
            break;
        case Comfort::LookSensitivity:
        case Comfort::AimSensitivity:
            // Two significant digits: 1.5 reads "x1.5" and 1.23 reads "x1.2".
            std::snprintf(buf, sizeof buf, "x%.2g", v);
            break;
        default:
            // The remaining settings are scales with 1 as normal, so 1 reads "100%" and the upper
            // limit 2 reads "200%".
            std::snprintf(buf, sizeof buf, "%.0f%%", v * 100);
            break;
    }
    return std::string(info.label) + " " + buf;
}

}  // namespace gw
