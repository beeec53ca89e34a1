/*
 * Keeps notification channels and notifications in memory and mirrors them in one JSON file, which
 * open() reads back and store() rewrites whole. Each change is made on a copy, handed to store(),
 * and moved into the members only once the write has succeeded, so a throwing write leaves memory
 * and file in agreement. Scheduled or displayed is never stored: it is worked out from the fire
 * time and the device clock whenever it is needed. The launch record and the call log live in
 * memory only.
 */
#include "platform/sdk/notifications_service.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/data/codec.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/move_aside.hpp"

namespace gw::sdk {

namespace {

// The parser accepts exactly this number. Raising it makes open() move existing files aside and
// start empty, unless the parser also learns the older form.
constexpr int kFileVersion = 1;

// An unset value is written as null instead of being left out, because the reader fetches keys
// with at(), which throws on a missing one.
Json optional_json(const auto& v) {
    return v ? Json(*v) : Json(nullptr);
}

Json color_json(const std::optional<std::array<float, 4>>& c) {
    if (!c) return nullptr;
    Json a = Json::array();
    for (float f : *c)
        a.push_back(float_json(f));
    return a;
}

// A value that is not a string throws a Json exception and unreadable text a runtime_error;
// parse_notifications_file() turns both into a runtime_error.
LocalTime time_of(const Json& j) {
    auto t = parse_local_time(j.get<std::string>());
    if (!t) throw std::runtime_error("'" + j.get<std::string>() + "' is not a local date and time");
    return *t;
}

NotificationChannel channel_of(const Json& j) {
    NotificationChannel c;
    c.id = j.at("id").get<std::string>();
    c.name = j.at("name").get<std::string>();
    c.description = j.at("description").get<std::string>();
    int importance = j.at("importance").get<int>();
    // Checked before the cast, so that no value without an enumerator gets in: 1 lies between None
    // and Low and is refused, while 0 and 2 to 4 pass.
    if (importance != 0 && (importance < 2 || importance > 4))
        throw std::runtime_error("importance " + std::to_string(importance) + " is not 0, 2, 3, 4");
    c.importance = static_cast<Importance>(importance);
    c.can_bypass_dnd = j.at("canBypassDnd").get<bool>();
    c.can_show_badge = j.at("canShowBadge").get<bool>();
    c.enable_lights = j.at("enableLights").get<bool>();
    c.enable_vibration = j.at("enableVibration").get<bool>();
    int vis = j.at("lockScreenVisibility").get<int>();
    if (vis < -1 || vis > 1)
        throw std::runtime_error("lockScreenVisibility " + std::to_string(vis) + " is not -1..1");
    c.lock_screen_visibility = static_cast<LockScreenVisibility>(vis);
    c.vibration_pattern = j.at("vibrationPattern").get<std::vector<int64_t>>();
    return c;
}

// Mirrors notification_json(): every key written there is required here, so a member added to only
// one of the two is lost or makes stored files unreadable.
SentNotification notification_of(const Json& j) {
    SentNotification s;
    s.id = j.at("id").get<int>();
    s.channel = j.at("channel").get<std::string>();
    LocalNotification& n = s.notification;
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    n.number = j.at("number").get<int>();
    n.intent_data = j.at("data").get<std::string>();
    n.fire_time = time_of(j.at("fireTime"));
    n.small_icon = j.at("smallIcon").get<std::string>();
    n.large_icon = j.at("largeIcon").get<std::string>();
    n.auto_cancel = j.at("autoCancel").get<bool>();
    n.style = j.at("style").get<std::string>();
    // Null leaves the colour unset, which is different from a colour of four zeros.
    if (const Json& c = j.at("color"); !c.is_null()) n.color = c.get<std::array<float, 4>>();
    n.uses_stopwatch = j.at("usesStopwatch").get<bool>();
    if (const Json& r = j.at("repeatInterval"); !r.is_null())
        n.repeat_interval_ms = r.get<int64_t>();
    n.group = j.at("group").get<std::string>();
    n.sort_key = j.at("sortKey").get<std::string>();
    return s;
}

}  // namespace

Json channel_json(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", static_cast<int>(c.importance)},
            {"canBypassDnd", c.can_bypass_dnd},
            {"canShowBadge", c.can_show_badge},
            {"enableLights", c.enable_lights},
            {"enableVibration", c.enable_vibration},
            {"lockScreenVisibility", static_cast<int>(c.lock_screen_visibility)},
            {"vibrationPattern", c.vibration_pattern}};
}

Json notification_summary_json(const SentNotification& s) {
    const LocalNotification& n = s.notification;
    return {{"id", s.id},
            {"channel", s.channel},
            {"title", n.title},
            {"text", n.text},
            {"number", n.number},
            {"data", n.intent_data},
            {"fireTime", format_local_time(n.fire_time)}};
}

// Builds on the summary, so the summary's keys are also part of the file format: renaming one
// there breaks the reading of stored files.
Json notification_json(const SentNotification& s) {
    const LocalNotification& n = s.notification;
    Json j = notification_summary_json(s);
    j["smallIcon"] = n.small_icon;
    j["largeIcon"] = n.large_icon;
    j["autoCancel"] = n.auto_cancel;
    j["style"] = n.style;
    j["color"] = color_json(n.color);
    j["usesStopwatch"] = n.uses_stopwatch;
    j["repeatInterval"] = optional_json(n.repeat_interval_ms);
    j["group"] = n.group;
    j["sortKey"] = n.sort_key;
    return j;
}

NotificationsFile parse_notifications_file(const std::string& text) {
    // With exceptions switched off, a syntax error comes back as a discarded value, which is
    // tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("not valid JSON");
    try {
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        if (j.at("version") != kFileVersion)
            throw std::runtime_error("version " + j.at("version").dump() + " is not " +
                                     std::to_string(kFileVersion));
        // Needed because a range-for also accepts a Json object or null, and would walk its values
        // or nothing without complaint.
        if (!j.at("channels").is_array() || !j.at("notifications").is_array())
            throw std::runtime_error("channels and notifications are lists");
        NotificationsFile f;
        f.next_id = j.at("nextId").get<int>();
        for (const Json& c : j.at("channels"))
            f.channels.push_back(channel_of(c));
        for (const Json& n : j.at("notifications")) {
            f.notifications.push_back(notification_of(n));
            // next_id is the next identifier to be given out, so held ones must lie below it: with
            // nextId 4, ids up to 3 pass, while a stored 4 would be given out a second time.
            if (f.notifications.back().id >= f.next_id)
                throw std::runtime_error("notification id " +
                                         std::to_string(f.notifications.back().id) +
                                         " is not below nextId");
        }
        return f;
    } catch (const Json::exception& e) {
        // Json exceptions do not derive from runtime_error, the only type open() catches, so they
        // are rethrown as one.
        throw std::runtime_error(e.what());
    }
}

void NotificationsService::open(const std::filesystem::path& data_dir) {
    file_ = data_dir / kFileName;
    // Cleared before reading, so a missing or damaged file leaves an empty service even when
    // another folder was open before. The launch record and the call log are kept.
    channels_.clear();
    notifications_.clear();
    next_id_ = 1;
    std::optional<std::string> text = persist::read_file(*file_);
    if (!text) return;
    try {
        NotificationsFile f = parse_notifications_file(*text);
        // Reached only after the whole file has parsed, so one bad record never leaves half of the
        // list loaded.
        channels_ = std::move(f.channels);
        notifications_ = std::move(f.notifications);
        next_id_ = f.next_id;
    } catch (const std::runtime_error& e) {
        persist::move_aside_unreadable(host_.log(), data_dir, kFileName, e.what());
    }
}

// Takes the state to be written as arguments, since the members still hold the old one until the
// caller commits.
void NotificationsService::store(const std::vector<NotificationChannel>& channels,
                                 const std::vector<SentNotification>& notifications, int next_id) {
    if (!file_) return;
    Json j = {{"version", kFileVersion}, {"nextId", next_id}};
    // Created explicitly so that an empty list is written as [] and not null, which the parser
    // would refuse.
    j["channels"] = Json::array();
    for (auto& c : channels)
        j["channels"].push_back(channel_json(c));
    j["notifications"] = Json::array();
    for (auto& n : notifications)
        j["notifications"].push_back(notification_json(n));
    persist::write_file_atomic(*file_, j.dump(1) + "\n");
}

LocalTime NotificationsService::now() const {
    return host_.service<DeviceClock>().now();
}

NotificationState NotificationsService::state_of(const SentNotification& n) const {
    return state_at(n.notification, now());
}

void NotificationsService::register_channel(const NotificationChannel& channel) {
    // Logged before storing, so the call appears even when the write throws.
    calls_.push_back({{"op", "register_channel"}, {"channel", channel.id}});
    std::vector<NotificationChannel> channels = channels_;
    auto same = std::find_if(channels.begin(), channels.end(),
                             [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (same != channels.end())
        *same = channel;
    else
        channels.push_back(channel);
    store(channels, notifications_, next_id_);
    channels_ = std::move(channels);
}

int NotificationsService::send_notification(const LocalNotification& notification,
                                            const std::string& channel_id) {
    // next_id_ moves on only after the write. If storing id 3 throws, the next call gets 3 again,
    // and the call log shows it twice.
    const int id = next_id_;
    calls_.push_back({{"op", "send_notification"}, {"channel", channel_id}, {"id", id}});
    std::vector<SentNotification> notifications = notifications_;
    notifications.push_back({id, channel_id, notification});
    store(channels_, notifications, id + 1);
    notifications_ = std::move(notifications);
    next_id_ = id + 1;
    return id;
}

void NotificationsService::cancel_where(bool displayed, bool scheduled) {
    // Read once, so that all notifications are judged against the same moment.
    const LocalTime t = now();
    std::vector<SentNotification> kept;
    for (const SentNotification& n : notifications_) {
        bool shown = state_at(n.notification, t) == NotificationState::Displayed;
        // Each flag says whether that state is removed. With (true, false), a shown notification
        // picks true and is dropped, a scheduled one picks false and is kept.
        if (!(shown ? displayed : scheduled)) kept.push_back(n);
    }
    // Equal sizes mean nothing was removed, so the file is not rewritten.
    if (kept.size() == notifications_.size()) return;
    store(channels_, kept, next_id_);
    notifications_ = std::move(kept);
}

void NotificationsService::cancel_all_displayed() {
    calls_.push_back({{"op", "cancel_all_displayed"}});
    cancel_where(true, false);
}

void NotificationsService::cancel_all_scheduled() {
    calls_.push_back({{"op", "cancel_all_scheduled"}});
    cancel_where(false, true);
}

void NotificationsService::cancel_all() {
    calls_.push_back({{"op", "cancel_all"}});
    cancel_where(true, true);
}

std::optional<NotificationLaunch> NotificationsService::get_last_notification_intent() {
    calls_.push_back({{"op", "get_last_notification_intent"}, {"found", launch_.has_value()}});
    // Reading does not use it up: later calls return the same record until a new launch is set.
    return launch_;
}

void NotificationsService::launch_from_data(const std::string& data) {
    const LocalTime t = now();
    const SentNotification* best = nullptr;
    for (const SentNotification& n : notifications_) {
        if (n.notification.intent_data != data ||
            state_at(n.notification, t) != NotificationState::Displayed)
            continue;
        // With >=, equal fire times go to the one sent later, as the list is in sending order.
        if (!best || n.notification.fire_time >= best->notification.fire_time) best = &n;
    }
    if (best) {
        // Copied out of the list, so cancelling the notification later leaves the launch record
        // intact.
        launch_ = NotificationLaunch{best->id, best->channel, best->notification};
        return;
    }
    NotificationLaunch bare;
    bare.channel = kLaunchChannel;
    bare.notification.intent_data = data;
    launch_ = std::move(bare);
}

Json NotificationsService::summary_json() const {
    const LocalTime t = now();
    Json j;
    j["channels"] = Json::array();
    for (auto& c : channels_)
        j["channels"].push_back(channel_json(c));
    // Both lists are created up front so that an empty one shows as [] rather than being absent.
    j["scheduled"] = Json::array();
    j["displayed"] = Json::array();
    for (auto& n : notifications_)
        j[state_at(n.notification, t) == NotificationState::Displayed ? "displayed" : "scheduled"]
            .push_back(notification_summary_json(n));
    if (launch_) {
        // Wrapped as a sent notification so that the launch has the same short form as the list
        // entries.
        SentNotification as_sent{launch_->id, launch_->channel, launch_->notification};
        j["launch"] = notification_summary_json(as_sent);
    } else {
        j["launch"] = nullptr;
    }
    j["calls"] = calls_;
    return j;
}

}  // namespace gw::sdk
