// The records of the local notifications stand-in: a notification channel, one notification as
// the game hands it over, one as the service keeps it (with its identifier and channel), and the
// launch information of the notification that opened the app.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_clock.hpp"

namespace gw::sdk {

// How strongly a channel's notifications interrupt.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
// What the lock screen shows of a notification.
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool can_bypass_dnd = false;
    bool can_show_badge = false;
    bool enable_lights = false;
    bool enable_vibration = false;
    LockScreenVisibility lock_screen_visibility = LockScreenVisibility::Private;
    std::vector<int64_t> vibration_pattern;  // milliseconds off, on, off, ...; empty: none
};

// One notification as the game fills it in. Every member left alone keeps its empty default.
struct LocalNotification {
    std::string title;
    std::string text;
    int number = 0;           // shown on the badge; 0: none
    std::string intent_data;  // handed back to the game when the notification opens it
    LocalTime fire_time;
    std::string small_icon;  // empty: the service's own
    std::string large_icon;  // empty: none
    bool auto_cancel = false;
    std::string style;                          // empty: the plain one
    std::optional<std::array<float, 4>> color;  // none: the system's
    bool uses_stopwatch = false;
    std::optional<int64_t> repeat_interval_ms;  // none: fires once
    std::string group;
    std::string sort_key;
};

// One notification the service holds.
struct SentNotification {
    int id = 0;
    std::string channel;
    LocalNotification notification;
};

enum class NotificationState { Scheduled, Displayed };

// A notification is in the tray from its fire time on, whether or not the game runs then.
inline NotificationState state_at(const LocalNotification& n, LocalTime now) {
    return n.fire_time <= now ? NotificationState::Displayed : NotificationState::Scheduled;
}

// The notification that opened the app.
struct NotificationLaunch {
    int id = 0;  // 0: not one the service holds (opened with only a payload)
    std::string channel;
    LocalNotification notification;
};

}  // namespace gw::sdk
