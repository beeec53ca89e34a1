/*
 * Prints the notifications file of a data folder, either as indented JSON or as one text line per
 * record. Both forms share the steps before them: the file is read and parsed, and one clock
 * reading serves the state shown for every notification. A parse error returns before anything
 * reaches the normal output.
 */
#include "notifications_command.hpp"

#include "platform/persist/atomic_file.hpp"
#include "platform/sdk/notifications_service.hpp"

namespace gw {

namespace {

// One line per record: a line break shows as \n.
std::string one_line(const std::string& text) {
    // The two halves of a Windows line break are replaced separately, so "a", CR, LF, "b" prints
    // as a\r\nb on one line.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

int notifications_list(const std::filesystem::path& data_dir, bool json, std::ostream& out,
                       std::ostream& err) {
    const std::filesystem::path file = data_dir / sdk::NotificationsService::kFileName;
    std::optional<std::string> text = persist::read_file(file);
    // Stays empty when there is no file, so that case runs on into the normal output below.
    sdk::NotificationsFile f;
    if (text) {
        try {
            f = sdk::parse_notifications_file(*text);
        } catch (const std::runtime_error& e) {
            err << file.string() << " is damaged: " << e.what() << "\n";
            return 1;
        }
    }
    // Read once, so two records with the same fire time cannot get different states.
    const LocalTime now = system_local_now();
    auto state = [&](const sdk::SentNotification& n) {
        return sdk::state_at(n.notification, now) == sdk::NotificationState::Displayed
                   ? "displayed"
                   : "scheduled";
    };
    if (json) {
        Json j = {{"channels", Json::array()}, {"notifications", Json::array()}};
        for (auto& c : f.channels)
            j["channels"].push_back(sdk::channel_json(c));
        for (auto& n : f.notifications) {
            Json e = sdk::notification_json(n);
            e["state"] = state(n);
            j["notifications"].push_back(e);
        }
        out << j.dump(2) << "\n";
        return 0;
    }
    // Text form only: with nothing to list, the JSON branch has already printed two empty arrays.
    if (f.channels.empty() && f.notifications.empty()) {
        out << "no notifications in " << data_dir.string() << "\n";
        return 0;
    }
    for (auto& c : f.channels)
        out << "channel " << c.id << "  \"" << one_line(c.name) << "\"  " << one_line(c.description)
            << "  importance " << static_cast<int>(c.importance) << "\n";
    for (auto& s : f.notifications) {
        const sdk::LocalNotification& n = s.notification;
        out << s.id << "  " << state(s) << "  " << format_local_time(n.fire_time) << "  "
            << s.channel << "  badge " << n.number << "  data " << one_line(n.intent_data)
            << "  title " << one_line(n.title) << "  text " << one_line(n.text) << "\n";
    }
    return 0;
}

}  // namespace gw
