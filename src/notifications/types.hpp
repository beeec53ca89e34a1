// Registers the reminder notifications: the schedule, the reminders and their listener, the
// launch check, and the About page's line about pending reminders.
#pragma once

#include "platform/data/registry.hpp"

namespace gw {

// NotificationSchedule, Demo, NotificationReciveChecking and ReminderStatus (components).
void register_notifications_types(TypeRegistry& r);

}  // namespace gw
