/*
 * Enters the reminder sender, its scheduler, the launch check and the pending-reminder line in the
 * type registry, each under a string equal to its class name.
 */
#include "notifications/types.hpp"

#include "notifications/demo.hpp"
#include "notifications/notification_recive_checking.hpp"
#include "notifications/notification_schedule.hpp"
#include "notifications/reminder_status.hpp"

namespace gw {

void register_notifications_types(TypeRegistry& r) {
    r.reflect_component<NotificationSchedule>("NotificationSchedule");
    r.reflect_component<Demo>("Demo");
    r.reflect_component<NotificationReciveChecking>("NotificationReciveChecking");
    r.reflect_component<ReminderStatus>("ReminderStatus");
}

}  // namespace gw
