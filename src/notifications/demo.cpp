/*
 * Queues a fixed table of reminders and logs the payload of a launching notification. Start is a
 * routine that waits, finds the scheduler beside it and passes the table on row by row, with the
 * product name as title. Separately, enabling and disabling add and remove one entry on the host's
 * listener list, through which NotificationRecive gets called.
 */
#include "notifications/demo.hpp"

#include "notifications/notification_recive_checking.hpp"
#include "platform/device/app_services.hpp"
#include "platform/host/host.hpp"

namespace gw {

// Exact texts: the emoji each followed by one space, a typographic apostrophe in "it’s", a space
// before the break in the second and third only. The fourth repeats the third's badge and data.
const Demo::Reminder Demo::kReminders[4] = {
    {"🔦 😱 We wood like to visit for a Midnight Znack!\n Play Now", 1, 24, "general_1"},
    {"🧟 😱 To have and to hold, in sickness and in health, unless you become a zombie! \n "
     "Play "
     "Now",
     2, 48, "general_2"},
    {"🧟 😱 Blood is really warm, it’s like drinking hot chocolate! \n Play Now", 3, 72,
     "general_3"},
    {"🧟 😱 A non-frightening zombie is a lame zombie.\n Play Now", 3, 96, "general_3"},
};

namespace {

// Add and remove each build this entry afresh; they match because equality compares receiver
// address and handler, so no token is kept.
NotificationRecive listener_of(Demo& demo) {
    return NotificationRecive::of<Demo, &Demo::NotificationRecive>(demo);
}

}  // namespace

void Demo::on_enable() {
    NotificationReciveChecking::CallBack(host()).add(listener_of(*this));
}

void Demo::on_disable() {
    NotificationReciveChecking::CallBack(host()).remove(listener_of(*this));
}

void Demo::start() {
    start_routine("Start", Start());
}

Routine Demo::Start() {
    // CheckForTrigger cancels everything scheduled, so a check that ran after these sends would
    // wipe them out.
    co_await seconds(kScheduleDelay);
    notificationSchedule = object().get_component<NotificationSchedule>();
    if (!notificationSchedule) {
        host().log().error("Demo on '" + object().path() +
                           "' has no NotificationSchedule on its object: no reminders scheduled");
        co_return;
    }
    const std::string title = host().service<AppServices>().product_name();
    // Each call reads the clock anew, so the hours count from this moment, after the wait.
    for (const Reminder& r : kReminders)
        notificationSchedule->ScheduleNotification(title, r.text, r.badge, r.hours, r.data);
}

void Demo::NotificationRecive(std::string data) {
    host().log().info("data recxived " + data);
}

void Demo::reflect(TypeBuilder<Demo>& t) {
    t.state("notificationSchedule", &Demo::notificationSchedule,
            "the NotificationSchedule of this object, fetched when the reminders are sent")
        .op("NotificationRecive", &Demo::NotificationRecive);
}

}  // namespace gw
