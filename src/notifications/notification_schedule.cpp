/*
 * Builds a local notification from one reminder and sends it. ScheduleNotification only forwards
 * to Schedule_Notification, which registers the channel, fills the record, works out the due time
 * from the device clock and sends. The component keeps no state between calls, so each reminder
 * stands alone.
 */
#include "notifications/notification_schedule.hpp"

#include "platform/device/device_clock.hpp"
#include "platform/host/host.hpp"
#include "platform/sdk/notifications_service.hpp"

namespace gw {

// The id must stay the one passed to send_notification; both come from kChannelId.
sdk::NotificationChannel NotificationSchedule::channel() {
    sdk::NotificationChannel c;
    c.id = kChannelId;
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = sdk::Importance::High;
    c.can_bypass_dnd = false;
    c.can_show_badge = true;
    c.enable_lights = true;
    c.enable_vibration = true;
    c.lock_screen_visibility = sdk::LockScreenVisibility::Public;
    return c;
}

void NotificationSchedule::ScheduleNotification(std::string title, std::string massage, int badge,
                                                int hoursToFire, std::string data) {
    Schedule_Notification(std::move(title), std::move(massage), badge, hoursToFire,
                          std::move(data));
}

void NotificationSchedule::Schedule_Notification(std::string title, std::string massage, int badge,
                                                 int hoursToFire, std::string data) {
    auto& service = host().service<sdk::NotificationsService>();
    service.register_channel(channel());
    sdk::LocalNotification n;
    n.title = std::move(title);
    n.text = std::move(massage);
    n.number = badge;
    // The payload travels inside the notification; CheckForTrigger reads this same field at
    // launch.
    n.intent_data = std::move(data);
    // Relative hours become an absolute time here: at 09:00 on day 1, hoursToFire 24 gives 09:00
    // on day 2.
    n.fire_time = add_hours(host().service<DeviceClock>().now(), hoursToFire);
    service.send_notification(n, kChannelId);
}

void NotificationSchedule::reflect(TypeBuilder<NotificationSchedule>& t) {
    t.op("ScheduleNotification", &NotificationSchedule::ScheduleNotification)
        .op("Schedule_Notification", &NotificationSchedule::Schedule_Notification);
}

}  // namespace gw
