// Turns one reminder (title, text, badge number, hours from now, payload) into a notification on
// the device's local notifications service, on the game's one channel, registered anew before
// every send.
#pragma once

#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/sdk/notifications_records.hpp"

namespace gw {

class NotificationSchedule : public Component {
  public:
    static constexpr const char* kChannelId = "channel_id";

    void ScheduleNotification(std::string title, std::string massage, int badge, int hoursToFire,
                              std::string data);
    // Registers the channel, then sends the reminder due `hoursToFire` hours after the device's
    // local time now. The identifier the service hands back is not needed.
    void Schedule_Notification(std::string title, std::string massage, int badge, int hoursToFire,
                               std::string data);

    // The game's channel as it is registered before each send.
    static sdk::NotificationChannel channel();

    static void reflect(TypeBuilder<NotificationSchedule>& t);
};

}  // namespace gw
