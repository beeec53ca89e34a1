// The local notifications stand-in: what it keeps in the data folder, a damaged file, the device
// clock deciding scheduled or displayed, and the launch information.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/persist/atomic_file.hpp"
#include "platform/sdk/notifications_service.hpp"

namespace gw::sdk {
namespace {

namespace fs = std::filesystem;

// A bad text is reported without stopping the test, and the default time is returned so that there
// is no access to an empty optional.
LocalTime at(const char* text) {
    auto t = parse_local_time(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalTime{});
}

// A host whose device clock the test sets, over a data folder that outlives it.
struct Device {
    // The clock source is set before the store is opened. The lambda captures this and reads now
    // on each call, so assigning to now moves the device clock at once, but a Device must stay
    // where it was built and not be copied or moved.
    explicit Device(const fs::path& dir, LocalTime start = at("2030-01-01T12:00:00")) : now(start) {
        host.service<DeviceClock>().set_source([this] { return now; });
        // With an empty path the store is never opened, so the cancel and launch tests work in
        // memory and leave no files.
        if (!dir.empty()) service().open(dir);
    }
    NotificationsService& service() { return host.service<NotificationsService>(); }
    Host host;
    LocalTime now;
};

// A folder of its own for each test, named from two random numbers so that parallel runs do not
// collide. Declare it before any Device that uses it: locals are destroyed in reverse order, so
// the folder then goes last.
struct DataDir {
    DataDir() {
        std::random_device rd;
        path =
            fs::temp_directory_path() / ("gw-sdk-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~DataDir() {
        // The overload taking an error code keeps a failed cleanup from throwing out of the
        // destructor, which would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

LocalNotification reminder(const std::string& data, LocalTime fire) {
    LocalNotification n;
    n.title = "T";
    // The line break, the leading space and the non-ASCII quotation mark are there to catch a
    // store that escapes, trims or re-encodes text on its way to disk and back.
    n.text = "line one\n line two \u2019";
    n.number = 2;
    n.intent_data = data;
    n.fire_time = fire;
    return n;
}

TEST(NotificationsStore, ChannelsAndNotificationsSurviveARelaunch) {
    DataDir dir;
    NotificationChannel ch;
    ch.id = "channel_id";
    ch.name = "Default Channel";
    ch.importance = Importance::High;
    ch.can_show_badge = true;
    ch.lock_screen_visibility = LockScreenVisibility::Public;
    ch.vibration_pattern = {0, 250, 100};
    LocalNotification full = reminder("general_1", at("2030-01-02T12:00:00"));
    full.small_icon = "icon_0";
    full.large_icon = "icon_1";
    full.auto_cancel = true;
    full.style = "bigText";
    full.color = std::array<float, 4>{1.f, 0.5f, 0.25f, 1.f};
    full.uses_stopwatch = true;
    full.repeat_interval_ms = 3'600'000;
    full.group = "g";
    full.sort_key = "k";
    // Declared outside the block because it has to outlive the first Device, whose end stands for
    // the game being closed.
    Json before;
    {
        Device d(dir.path);
        d.service().register_channel(ch);
        // Changed after the first registration, so ch now holds the renamed version. That is what
        // the relaunched service is compared with, and a store that kept the first one would fail
        // there.
        ch.name = "Renamed";
        d.service().register_channel(ch);  // the same identifier replaces the channel
        EXPECT_EQ(d.service().send_notification(full, "channel_id"), 1);
        // The channel was never registered, yet the send is accepted and gets the next identifier.
        // Its fire time equals the current time, so it already counts as displayed and the
        // scheduled list holds only the first one.
        EXPECT_EQ(d.service().send_notification(reminder("general_2", d.now), "other"), 2);
        before = d.service().summary_json();
        ASSERT_EQ(d.service().channels().size(), 1u);
    }
    Device again(dir.path);
    auto& s = again.service();
    ASSERT_EQ(s.channels().size(), 1u);
    EXPECT_EQ(channel_json(s.channels()[0]), channel_json(ch));
    ASSERT_EQ(s.notifications().size(), 2u);
    EXPECT_EQ(notification_json(s.notifications()[0]), notification_json({1, "channel_id", full}));
    EXPECT_EQ(s.notifications()[1].channel, "other");
    EXPECT_EQ(s.summary_json()["scheduled"], before["scheduled"]);
    EXPECT_TRUE(s.calls().empty()) << "calls are those of this launch";
    // Identifiers go on from where the last launch stopped.
    EXPECT_EQ(s.send_notification(reminder("x", again.now), "channel_id"), 3);
}

TEST(NotificationsStore, ADamagedFileIsMovedAsideAndTheServiceStartsEmpty) {
    // The texts fail at different depths: not JSON, wrong root, unknown version, missing counter,
    // wrong container, incomplete record, and bad values in a complete record. One bad record
    // condemns the whole file. In the last case the stored identifier is 1 and nextId is also 1,
    // so the next send would hand out 1 again.
    const char* cases[] = {
        "not json",
        "[]",
        R"({"version": 2, "nextId": 1, "channels": [], "notifications": []})",
        R"({"version": 1, "channels": [], "notifications": []})",
        R"({"version": 1, "nextId": 1, "channels": {}, "notifications": []})",
        R"({"version": 1, "nextId": 2, "channels": [], "notifications": [{"id": 1}]})",
        // A fire time that is no date, an identifier the counter has not reached.
        R"({"version": 1, "nextId": 2, "channels": [], "notifications": [{"id": 1, "channel": "c",
            "title": "", "text": "", "number": 0, "data": "", "fireTime": "2030-02-30T00:00:00",
            "smallIcon": "", "largeIcon": "", "autoCancel": false, "style": "", "color": null,
            "usesStopwatch": false, "repeatInterval": null, "group": "", "sortKey": ""}]})",
        R"({"version": 1, "nextId": 1, "channels": [], "notifications": [{"id": 1, "channel": "c",
            "title": "", "text": "", "number": 0, "data": "", "fireTime": "2030-01-30T00:00:00",
            "smallIcon": "", "largeIcon": "", "autoCancel": false, "style": "", "color": null,
            "usesStopwatch": false, "repeatInterval": null, "group": "", "sortKey": ""}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        DataDir dir;
        persist::write_file_atomic(dir.path / "notifications.json", text);
        Device d(dir.path);
        EXPECT_TRUE(d.service().notifications().empty());
        EXPECT_TRUE(d.host.log().contains(
            "notifications.json unreadable, moved to notifications.json.corrupt"));
        // The text must be unchanged in the moved file, so what the player had can still be
        // inspected.
        EXPECT_EQ(persist::read_file(dir.path / "notifications.json.corrupt"), text);
        EXPECT_FALSE(fs::exists(dir.path / "notifications.json"));
        // And it works on: the next send writes a sound file.
        d.service().send_notification(reminder("a", d.now), "channel_id");
        // The first Device is still alive here, so the second can see the notification only if the
        // send wrote it to disk straight away rather than at shutdown.
        EXPECT_EQ(Device(dir.path).service().notifications().size(), 1u);
    }
}

TEST(NotificationsClock, ANotificationIsDisplayedOnceTheClockHasPassedItsFireTime) {
    DataDir dir;
    Device d(dir.path, at("2031-03-14T22:30:00"));
    d.service().send_notification(reminder("soon", at("2031-03-15T22:30:00")), "channel_id");
    // Held across the clock changes below, so nothing may be sent or cancelled while it is in use.
    const SentNotification& n = d.service().notifications()[0];
    // One second before the fire time is still scheduled, and the exact fire time is already
    // displayed, so the boundary is inclusive. No call is made between the changes: the state is
    // worked out from the clock when asked.
    d.now = at("2031-03-15T22:29:59");
    EXPECT_EQ(d.service().state_of(n), NotificationState::Scheduled);
    d.now = at("2031-03-15T22:30:00");
    EXPECT_EQ(d.service().state_of(n), NotificationState::Displayed);
    // The game was not running meanwhile: a later launch reads it as displayed.
    Device later(dir.path, at("2031-03-16T08:00:00"));
    EXPECT_EQ(later.service().summary_json()["displayed"].size(), 1u);
    EXPECT_EQ(later.service().summary_json()["scheduled"].size(), 0u);
}

TEST(NotificationsCancel, EachCancelRemovesItsOwnKind) {
    struct Case {
        // A pointer to the member function lets one loop drive the three cancels, each on a fresh
        // Device so that no case sees what another removed.
        void (NotificationsService::*cancel)();
        std::vector<std::string> left;
    } cases[] = {
        {&NotificationsService::cancel_all_displayed, {"future"}},
        {&NotificationsService::cancel_all_scheduled, {"past"}},
        {&NotificationsService::cancel_all, {}},
    };
    for (const Case& c : cases) {
        Device d({}, at("2030-06-01T00:00:00"));
        // Against a clock at midnight on 1 June, the notification of 31 May counts as displayed
        // and that of 2 June as scheduled, giving one of each kind to cancel.
        d.service().send_notification(reminder("past", at("2030-05-31T00:00:00")), "channel_id");
        d.service().send_notification(reminder("future", at("2030-06-02T00:00:00")), "channel_id");
        (d.service().*c.cancel)();
        std::vector<std::string> left;
        for (auto& n : d.service().notifications())
            left.push_back(n.notification.intent_data);
        EXPECT_EQ(left, c.left);
    }
}

TEST(NotificationsLaunch, APayloadFindsTheNewestDisplayedNotificationCarryingIt) {
    Device d({}, at("2030-06-10T00:00:00"));
    auto& s = d.service();
    // The clock stands at 10 June, so 1 and 2 are displayed and 3 and 4 are still to come. Number
    // 3 is the latest sent with this payload, so picking by identifier alone would wrongly give 3
    // instead of 2.
    s.send_notification(reminder("general_3", at("2030-06-08T00:00:00")), "channel_id");  // 1
    s.send_notification(reminder("general_3", at("2030-06-09T00:00:00")), "channel_id");  // 2
    s.send_notification(reminder("general_3", at("2030-06-11T00:00:00")), "channel_id");  // 3
    s.send_notification(reminder("general_1", at("2030-06-11T00:00:00")), "channel_id");  // 4
    EXPECT_FALSE(s.get_last_notification_intent()) << "from the launcher";

    s.launch_from_data("general_3");
    auto launch = s.get_last_notification_intent();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->id, 2) << "the newest of those in the tray, not the one still to come";
    EXPECT_EQ(launch->notification.text, "line one\n line two \u2019");
    // Asked again later in the run: the same answer.
    EXPECT_EQ(s.get_last_notification_intent()->id, 2);

    // Only scheduled with that payload, or none at all: a bare record on the game's channel.
    for (const char* data : {"general_1", ""}) {
        s.launch_from_data(data);
        launch = s.get_last_notification_intent();
        ASSERT_TRUE(launch);
        // Real identifiers start at 1, so 0 marks a record made up for the launch that matches
        // nothing in the store.
        EXPECT_EQ(launch->id, 0);
        EXPECT_EQ(launch->channel, "channel_id");
        EXPECT_EQ(launch->notification.intent_data, data);
        EXPECT_EQ(launch->notification.title, "");
    }
    // Checked last so that it covers the sends and launches above, including those that found no
    // match.
    EXPECT_TRUE(d.host.log().lines().empty()) << "the service writes nothing into the game's log";
}

TEST(LocalTimeText, ReadsOnlyRealDatesAndTimesAndWritesThemBack) {
    // Covers a leap day, a time before 1970 and the year 1, and compares the text after a round
    // trip, so padding and separators must come back exactly.
    for (const char* good : {"2030-01-01T12:00:00", "2028-02-29T23:59:59", "1969-12-31T23:00:00",
                             "0001-01-01T00:00:00"})
        EXPECT_EQ(format_local_time(at(good)), good);
    // 2031 is not a leap year, so its 29 February is refused instead of rolling over to 1 March.
    // The others break a range or the fixed layout: hour 24, minute 60, a space for the T, a
    // one-digit month, a trailing Z and no text at all.
    for (const char* bad : {"2031-02-29T00:00:00", "2030-13-01T00:00:00", "2030-01-01T24:00:00",
                            "2030-01-01T12:60:00", "2030-01-01 12:00:00", "2030-1-01T12:00:00",
                            "2030-01-01T12:00:00Z", ""})
        EXPECT_FALSE(parse_local_time(bad)) << bad;
}

}  // namespace
}  // namespace gw::sdk
