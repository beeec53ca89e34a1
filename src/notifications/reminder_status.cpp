/*
 * Keeps a text line in step with the scheduled notifications. Each refresh scans the service's
 * list, counting those still scheduled and finding the earliest. Unless forced, it rewrites the
 * text only if the count or that time differs from the last one shown.
 */
#include "notifications/reminder_status.hpp"

#include <algorithm>

#include "platform/device/device_clock.hpp"
#include "platform/host/host.hpp"
#include "platform/sdk/notifications_service.hpp"
#include "platform/ui/text.hpp"

namespace gw {

std::string ReminderStatus::describe(std::size_t pending, const std::string& next_fire_time) {
    if (pending == 0) return "Reminders: none pending";
    // "2030-01-02T12:00:00" reads as "2030-01-02 12:00".
    std::string when = next_fire_time.substr(0, 16);
    // Index 10 holds the T; shorter input, even empty, is left as it is.
    if (when.size() > 10) when[10] = ' ';
    return "Reminders: " + std::to_string(pending) + " pending, next " + when;
}

void ReminderStatus::refresh(bool force) {
    Text* text = object().get_component<Text>();
    if (!text) return;
    const LocalTime now = host().service<DeviceClock>().now();
    std::size_t pending = 0;
    const sdk::SentNotification* next = nullptr;
    for (const sdk::SentNotification& n :
         host().service<sdk::NotificationsService>().notifications()) {
        if (sdk::state_at(n.notification, now) != sdk::NotificationState::Scheduled) continue;
        ++pending;
        if (!next || n.notification.fire_time < next->notification.fire_time) next = &n;
    }
    const int64_t next_ms = next ? next->notification.fire_time.ms : 0;
    // The remembered values start at 0 and 0, the same as nothing pending, so without force a
    // first "none pending" would not be written.
    if (!force && pending == shown_pending_ && next_ms == shown_next_ms_) return;
    shown_pending_ = pending;
    shown_next_ms_ = next_ms;
    text->set_text(describe(pending, next ? format_local_time(next->notification.fire_time) : ""));
}

void ReminderStatus::reflect(TypeBuilder<ReminderStatus>&) {}

}  // namespace gw
