/*
 * Clears notifications at scene start and passes a launch payload on. CheckForTrigger cancels
 * first, then asks the service for the launching notification; without one it stops before
 * logging. Otherwise the payload goes to the host's list, whose invoke calls the entries.
 */
#include "notifications/notification_recive_checking.hpp"

#include <algorithm>

#include "platform/sdk/notifications_service.hpp"

namespace gw {

void NotificationReciveCheckingCallBack::remove(const NotificationRecive& listener) {
    // The search runs backwards, and a reverse iterator's base lies one past its element, hence
    // the next: in [A, B, A], removing A erases index 2.
    auto it = std::find(listeners_.rbegin(), listeners_.rend(), listener);
    if (it != listeners_.rend()) listeners_.erase(std::next(it).base());
}

void NotificationReciveCheckingCallBack::invoke(Host& host, const std::string& data) const {
    // A handler that adds an entry could reallocate listeners_ in mid-loop; the copy stays put.
    const std::vector<NotificationRecive> snapshot = listeners_;
    for (const NotificationRecive& l : snapshot)
        host.guard("NotificationRecive", [&] { l(data); });
}

void NotificationReciveChecking::start() {
    CheckForTrigger();
}

void NotificationReciveChecking::CheckForTrigger() {
    auto& service = host().service<sdk::NotificationsService>();
    service.cancel_all_displayed();
    service.cancel_all_scheduled();
    service.cancel_all();
    std::optional<sdk::NotificationLaunch> launch = service.get_last_notification_intent();
    if (!launch) return;
    const std::string data = launch->notification.intent_data;
    host().log().info(data);
    NotificationReciveCheckingCallBack& listeners = CallBack(host());
    if (!listeners.empty()) listeners.invoke(host(), data);
}

void NotificationReciveChecking::reflect(TypeBuilder<NotificationReciveChecking>& t) {
    t.op("CheckForTrigger", &NotificationReciveChecking::CheckForTrigger);
}

}  // namespace gw
