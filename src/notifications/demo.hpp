// The reminders of an absent player: two seconds after its scene starts, four reminders due one
// to four days later go to the NotificationSchedule on the same object; and the listener that
// logs the payload of the reminder that opened the game.
#pragma once

#include <string>

#include "notifications/notification_schedule.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class Demo : public Component {
  public:
    static constexpr double kScheduleDelay = 2.0;  // seconds of game time after the start

    struct Reminder {
        const char* text;
        int badge;
        int hours;
        const char* data;
    };
    // In the order they are scheduled.
    static const Reminder kReminders[4];

    void on_enable() override;
    void start() override;
    void on_disable() override;

    // Logs "data recxived " followed by `data`.
    void NotificationRecive(std::string data);

    static void reflect(TypeBuilder<Demo>& t);

  private:
    Routine Start();

    Ref<NotificationSchedule> notificationSchedule;
};

}  // namespace gw
