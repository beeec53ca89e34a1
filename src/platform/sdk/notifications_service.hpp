// The local notifications stand-in: channels, notifications scheduled for a fire time on the
// device's clock, cancelling, and the notification that opened the app. What it holds is kept in
// the data folder ("notifications.json") so that it outlives the game, as a phone's
// notifications do; a notification reads as displayed once the device clock has passed its fire
// time, whether or not the game ran then. It writes nothing into the game's log of its own accord
// and records every call it receives, in order, for tests and scenarios.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/host.hpp"
#include "platform/sdk/notifications_records.hpp"

namespace gw::sdk {

class NotificationsService : public Service {
  public:
    static constexpr const char* kFileName = "notifications.json";
    // The channel a launch given only as a payload is reported on.
    static constexpr const char* kLaunchChannel = "channel_id";

    explicit NotificationsService(Host& host) : host_(host) {}

    // Reads kFileName of `data_dir` (none yet: empty) and writes every change back to it,
    // atomically. A damaged file is moved aside to kFileName.corrupt with an error in the log,
    // and the service starts empty. Throws persist::FileError when the file cannot be read or
    // moved. Until it is opened the service keeps everything in memory only (tests).
    void open(const std::filesystem::path& data_dir);

    // --- the package's operations (main thread, any time) ---
    // Adds the channel, or replaces the one with its identifier.
    void register_channel(const NotificationChannel& channel);
    // Keeps the notification for its fire time on `channel_id`; returns its identifier (1, 2, ...
    // over the life of the data folder). Throws persist::FileError when it cannot be stored; then
    // nothing is kept.
    int send_notification(const LocalNotification& notification, const std::string& channel_id);
    // Removes what the tray shows (fire time passed) / what is still to come / both.
    void cancel_all_displayed();
    void cancel_all_scheduled();
    void cancel_all();
    // The launch information of the notification that opened the app, for the whole run; none
    // when it was opened from the launcher.
    std::optional<NotificationLaunch> get_last_notification_intent();

    // --- the device's side (the app at launch, tests) ---
    void set_launch(std::optional<NotificationLaunch> launch) { launch_ = std::move(launch); }
    // Opened from a notification with payload `data`: the newest displayed one carrying it (the
    // latest fire time), else a record with only that payload on kLaunchChannel.
    void launch_from_data(const std::string& data);

    // By the device clock now.
    NotificationState state_of(const SentNotification& n) const;
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    // In the order they were sent.
    const std::vector<SentNotification>& notifications() const { return notifications_; }
    // One entry per operation received, in order: {"op": NAME, ...}.
    const Json& calls() const { return calls_; }

    // {"channels", "scheduled", "displayed", "launch", "calls"} (the scenario query).
    Json summary_json() const;

  private:
    LocalTime now() const;
    void cancel_where(bool displayed, bool scheduled);
    void store(const std::vector<NotificationChannel>& channels,
               const std::vector<SentNotification>& notifications, int next_id);

    Host& host_;
    std::optional<std::filesystem::path> file_;
    std::vector<NotificationChannel> channels_;
    std::vector<SentNotification> notifications_;
    int next_id_ = 1;
    std::optional<NotificationLaunch> launch_;
    Json calls_ = Json::array();
};

// The stored form of the records, every member included.
Json channel_json(const NotificationChannel& c);
Json notification_json(const SentNotification& n);
// The short form of the scenario query and the list: id, channel, title, text, number, data,
// fireTime.
Json notification_summary_json(const SentNotification& n);

// The whole file's content; throws std::runtime_error saying what is wrong.
struct NotificationsFile {
    std::vector<NotificationChannel> channels;
    std::vector<SentNotification> notifications;
    int next_id = 1;
};
NotificationsFile parse_notifications_file(const std::string& text);

}  // namespace gw::sdk
