// Reminder notifications: one reminder becomes one notification on the game's channel, the four
// reminders two seconds after the start, and the launch check with its listeners.
#include <gtest/gtest.h>

#include "notifications/demo.hpp"
#include "notifications/notification_recive_checking.hpp"
#include "notifications/notification_schedule.hpp"
#include "notifications/types.hpp"
#include "platform/device/app_services.hpp"
#include "platform/sdk/notifications_service.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// A malformed literal is reported by the EXPECT but does not stop the test: a default LocalTime
// comes back and later comparisons run against that.
LocalTime at(const char* text) {
    auto t = parse_local_time(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalTime{});
}

// A host at 60 frames a second whose device clock runs with game time from `start`.
struct Phone {
    // The parameter shadows the member here, so at(start) parses the text that was passed in. In
    // the lambda below, this->start is the parsed member.
    explicit Phone(const char* start = "2031-03-14T22:30:00") : start(at(start)) {
        // The source keeps this and reads start afresh on each query, so a Phone has to stay where
        // it was built: a copied or moved one would have a clock still reading the old object.
        w.host.service<DeviceClock>().set_source(
            [this] { return add_seconds(this->start, w.host.clock().unscaled_time); });
        // Demo's reminders are expected to carry this product name as their title.
        w.host.service<AppServices>().set_product_name("Test Title");
    }
    sdk::NotificationsService& service() { return w.host.service<sdk::NotificationsService>(); }
    std::vector<std::string> log_texts() {
        std::vector<std::string> out;
        for (auto& l : w.host.log().lines())
            out.push_back(l.text);
        return out;
    }
    // Declared before start and therefore built first. The clock source, which needs both members,
    // is set in the constructor body, when both exist.
    test::TestWorld w{register_notifications_types};
    LocalTime start;
};

TEST(ScheduleNotification, RegistersTheChannelBeforeEachSendAndFillsTheRecord) {
    Phone p;
    p.w.load(R"([{"name": "R", "components": [{"type": "NotificationSchedule"}]}])");
    auto& schedule = p.w.get<NotificationSchedule>("/R");
    // The method has two spellings. One call goes through each, and both must leave the same pair
    // of entries, registration then send: calls 0 and 1 for the first, 2 and 3 for the second.
    schedule.ScheduleNotification("title", "a\n b", 7, 24, "payload");
    schedule.Schedule_Notification("t2", "m2", 1, 48, "p2");

    const Json calls = p.service().calls();
    ASSERT_EQ(calls.size(), 4u);
    for (int i : {0, 2})
        EXPECT_EQ(calls[i], (Json{{"op", "register_channel"}, {"channel", "channel_id"}}));
    for (int i : {1, 3}) {
        EXPECT_EQ(calls[i]["op"], "send_notification");
        EXPECT_EQ(calls[i]["channel"], "channel_id");
    }

    // The channel was registered twice above, yet the service lists it once: registering an id
    // again adds no second entry.
    ASSERT_EQ(p.service().channels().size(), 1u);
    const sdk::NotificationChannel& c = p.service().channels()[0];
    EXPECT_EQ(c.id, "channel_id");
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    // Compared as a plain integer, so renumbering the enum fails here even if its names stay the
    // same. The lock screen visibility below is pinned in the same way.
    EXPECT_EQ(static_cast<int>(c.importance), 4);
    EXPECT_FALSE(c.can_bypass_dnd);
    EXPECT_TRUE(c.can_show_badge);
    EXPECT_TRUE(c.enable_lights);
    EXPECT_TRUE(c.enable_vibration);
    EXPECT_EQ(static_cast<int>(c.lock_screen_visibility), 1);
    EXPECT_TRUE(c.vibration_pattern.empty());

    ASSERT_EQ(p.service().notifications().size(), 2u);
    const sdk::SentNotification& s = p.service().notifications()[0];
    EXPECT_EQ(s.channel, "channel_id");
    // Everything the reminder does not fill in keeps the empty default.
    sdk::LocalNotification want;
    want.title = "title";
    want.text = "a\n b";
    want.number = 7;
    want.intent_data = "payload";
    // No frame has run yet, so the clock still reads the start, and 24 hours lead to the same time
    // on the 15th.
    want.fire_time = at("2031-03-15T22:30:00");
    // The id is the service's own, so it is copied from the sent record. All the rest is compared
    // as one JSON value, which also catches a field that was filled in by mistake.
    EXPECT_EQ(sdk::notification_json(s), sdk::notification_json({s.id, "channel_id", want}));
}

TEST(ScheduleNotification, FireTimeIsTheLocalClockPlusTheHours) {
    struct Case {
        const char* now;
        int hours;
        const char* fire;
        bool displayed;
    } cases[] = {
        {"2031-03-14T22:30:00", 24, "2031-03-15T22:30:00", false},
        {"2028-02-28T23:00:00", 24, "2028-02-29T23:00:00", false},  // a leap day
        {"2031-03-14T22:30:00", 0, "2031-03-14T22:30:00", true},    // due at once
        {"2031-01-30T10:00:00", 96, "2031-02-03T10:00:00", false},  // across a month end
        {"2031-12-31T23:59:59", 24, "2032-01-01T23:59:59", false},  // and a year end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        // Each case gets its own host, so notification 0 below belongs to this case and not to an
        // earlier one.
        Phone p(c.now);
        p.w.load(R"([{"name": "R", "components": [{"type": "NotificationSchedule"}]}])");
        p.w.get<NotificationSchedule>("/R").ScheduleNotification("t", "m", 1, c.hours, "d");
        const sdk::SentNotification& n = p.service().notifications().at(0);
        EXPECT_EQ(format_local_time(n.notification.fire_time), c.fire);
        // The comparison works in both directions. With 0 hours the fire time equals the present
        // time, which already counts as displayed; the other cases lie in the future and must not.
        EXPECT_EQ(p.service().state_of(n) == sdk::NotificationState::Displayed, c.displayed);
    }
}

// Both components sit on one object because Demo takes its NotificationSchedule from there; the
// test with the object "/Lonely" shows what happens without one.
const char* kReminderObject = R"([{"name": "Reminders", "components": [
    {"type": "NotificationSchedule"}, {"type": "Demo"}]}])";

TEST(Demo, SchedulesTheFourRemindersTwoSecondsAfterTheStart) {
    Phone p("2031-03-14T22:30:00");
    p.w.load(kReminderObject);
    // Start runs in frame 1 at 1/60 s, so the wait of 2 s ends in frame 121.
    p.w.host.run_frames(120);
    EXPECT_TRUE(p.service().notifications().empty());
    // The channel is missing too, since it is registered along with each send and not at the
    // start.
    EXPECT_TRUE(p.service().channels().empty());
    p.w.host.frame();
    // A reference to the service's own list, not a copy, so the size check after 600 more frames
    // would see a late extra reminder.
    const auto& sent = p.service().notifications();
    ASSERT_EQ(sent.size(), 4u);

    // The last two entries share badge 3 and the payload general_3, so only the text and the hours
    // tell them apart.
    struct Want {
        const char* text;
        int badge;
        int hours;
        const char* data;
    } want[] = {
        {"\U0001F526 \U0001F631 We wood like to visit for a Midnight Znack!\n Play Now", 1, 24,
         "general_1"},
        {"\U0001F9DF \U0001F631 To have and to hold, in sickness and in health, unless you become "
         "a zombie! \n Play Now",
         2, 48, "general_2"},
        {"\U0001F9DF \U0001F631 Blood is really warm, it\u2019s like drinking hot chocolate! \n "
         "Play Now",
         3, 72, "general_3"},
        {"\U0001F9DF \U0001F631 A non-frightening zombie is a lame zombie.\n Play Now", 3, 96,
         "general_3"},
    };
    // The hours count from the moment of sending, not from the start. Frame 121 runs at 121 / 60,
    // about 2.017 s, so the first reminder is due 24 hours after that moment.
    const LocalTime sent_at = add_seconds(p.start, 121.0 / 60.0);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const sdk::LocalNotification& n = sent[i].notification;
        EXPECT_EQ(n.title, "Test Title");
        EXPECT_EQ(n.text, want[i].text);
        EXPECT_EQ(n.number, want[i].badge);
        EXPECT_EQ(n.intent_data, want[i].data);
        EXPECT_EQ(n.fire_time, add_hours(sent_at, want[i].hours));
    }
    // The schedule it used is kept in its registered state.
    const TypeInfo* demo = p.w.registry.find("Demo");
    const FieldInfo* field = demo->find_field("notificationSchedule");
    // An assertion and not an expectation, because the next lines call through both the field and
    // its target.
    ASSERT_TRUE(field && field->target);
    Demo& d = p.w.get<Demo>("/Reminders");
    EXPECT_EQ(field->target(demo->to_self(d)), &p.w.get<NotificationSchedule>("/Reminders"));
    // Ten more seconds, five times the wait, to show that the routine does not repeat.
    p.w.host.run_frames(600);
    EXPECT_EQ(sent.size(), 4u) << "once per start";
}

TEST(Demo, TwoStartsWithoutTheCheckLeaveTwoSetsEachCountedFromItsOwnStart) {
    Phone p("2031-03-14T22:30:00");
    Object& first = *p.w.load(kReminderObject)[0];
    p.w.host.run_frames(200);
    // Destroying the object does not withdraw what it has already sent: the first four stay with
    // the service, which is why eight are counted below.
    p.w.host.destroy(first);
    p.w.host.run_frames(3600);  // a minute later the scene starts again
    p.w.load(kReminderObject);
    p.w.host.run_frames(200);
    const auto& sent = p.service().notifications();
    ASSERT_EQ(sent.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].notification.intent_data, sent[i + 4].notification.intent_data);
        // The loads are 200 + 3600 frames apart and the wait is equally long after each, so every
        // pair differs by 3,800,000 / 60 = 63,333 ms in integer division.
        EXPECT_EQ(sent[i + 4].notification.fire_time.ms - sent[i].notification.fire_time.ms,
                  (3600 + 200) * 1000 / 60);
    }
    // The earliest reminder is due after 24 hours and only about a minute has passed, so all eight
    // are still to come.
    EXPECT_EQ(p.service().summary_json()["scheduled"].size(), 8u);
}

TEST(Demo, WithoutANotificationScheduleOnItsObjectItSaysSoAndSendsNothing) {
    Phone p;
    p.w.load(R"([{"name": "Lonely", "components": [{"type": "Demo"}]}])");
    p.w.host.run_frames(200);
    // Checks the calls and not just the notifications, so even a channel registration without a
    // send would fail.
    EXPECT_TRUE(p.service().calls().empty());
    EXPECT_TRUE(p.w.host.log().contains(
        "Demo on '/Lonely' has no NotificationSchedule on its object: no reminders scheduled"));
}

// A listener that says who it is.
struct Named {
    std::string name;
    // Shared by all the listeners of a test, so that it records the order between them.
    std::vector<std::string>* heard;
    Host* host = nullptr;
    std::vector<Named*> removes;  // during the call
    void Hear(std::string data) {
        heard->push_back(name + ":" + data);
        // Each removal builds a new callback from the method and the object. The list has to match
        // it by those two, since it is not the value that was added.
        for (Named* n : removes)
            NotificationReciveChecking::CallBack(*host).remove(
                NotificationRecive::of<Named, &Named::Hear>(*n));
    }
};

TEST(LaunchCheck, CancelsEverythingThenHandsThePayloadToTheListeners) {
    struct Case {
        const char* name;
        // None and an empty string are different launches: with none nothing is logged, while an
        // empty payload is still handed on and gives both lines.
        std::optional<std::string> launch;  // none: from the launcher
        bool disable_demo_first;
        // The complete expected log. The first line comes from the check itself and the second
        // from Demo as a listener, so with Demo disabled only the first remains. The texts are
        // compared letter by letter.
        std::vector<std::string> log;
    } cases[] = {
        {"from the launcher", std::nullopt, false, {}},
        {"from reminder 2", "general_2", false, {"general_2", "data recxived general_2"}},
        {"an empty payload", "", false, {"", "data recxived "}},
        {"a listener disabled before the check", "general_1", true, {"general_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phone p("2031-03-14T22:30:00");
        auto& s = p.service();
        // Two in the tray (one of them reminder 2) and one still to come.
        for (const char* fire :
             {"2031-03-13T00:00:00", "2031-03-14T00:00:00", "2031-03-16T00:00:00"}) {
            sdk::LocalNotification n;
            // Character 9 is the last digit of the day: '4' for the 14th gives general_2, while
            // the 13th and the 16th give general_1.
            n.intent_data = fire[9] == '4' ? "general_2" : "general_1";
            n.fire_time = at(fire);
            s.send_notification(n, "channel_id");
        }
        // Set before the scene loads, because the check already reads the launch intent in the
        // first frame.
        if (c.launch) s.launch_from_data(*c.launch);
        p.w.load(R"([{"name": "Reminders", "components": [{"type": "NotificationSchedule"},
            {"type": "Demo"}, {"type": "NotificationReciveChecking"}]}])");
        // After loading but before the first frame, so the check finds the listener already gone.
        if (c.disable_demo_first) p.w.get<Demo>("/Reminders").set_enabled(false);
        p.w.host.frame();
        // One frame is far short of Demo's two-second wait, so the list shows the effect of the
        // cancelling alone, with no new reminders in it.
        EXPECT_TRUE(s.notifications().empty());
        const Json& calls = s.calls();
        ASSERT_GE(calls.size(), 7u);
        std::vector<std::string> ops;
        // Calls 0 to 2 are the three sends above. The check's four must follow in exactly this
        // order, with the intent read after everything is cancelled.
        for (std::size_t i = 3; i < 7; ++i)
            ops.push_back(calls[i]["op"]);
        EXPECT_EQ(ops, (std::vector<std::string>{"cancel_all_displayed", "cancel_all_scheduled",
                                                 "cancel_all", "get_last_notification_intent"}));
        EXPECT_EQ(p.log_texts(), c.log);
    }
}

TEST(LaunchCheck, ListenersAreCalledInOrderOverTheListAsItStoodAtTheStart) {
    Phone p;
    p.service().launch_from_data("general_1");
    std::vector<std::string> heard;
    Host* h = &p.w.host;
    Named a{"a", &heard, h, {}}, b{"b", &heard, h, {}}, c{"c", &heard, h, {}};
    auto& list = NotificationReciveChecking::CallBack(p.w.host);
    auto of = [](Named& n) { return NotificationRecive::of<Named, &Named::Hear>(n); };
    // Added as b, a, c so that calling in the order of adding cannot be confused with calling by
    // name.
    list.add(of(b));
    list.add(of(a));
    list.add(of(c));
    // b removes itself and c while being called: this call still reaches both, the next does not.
    b.removes = {&b, &c};
    p.w.load(R"([{"name": "Check", "components": [{"type": "NotificationReciveChecking"}]}])");
    p.w.host.frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"b:general_1", "a:general_1", "c:general_1"}));
    heard.clear();
    // Calls the check directly, with no new launch: the intent can be read again and still gives
    // general_1.
    p.w.get<NotificationReciveChecking>("/Check").CheckForTrigger();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:general_1"}));
    // Removing what was never added, or twice, changes nothing.
    list.remove(of(c));
    // The one left is a, because b had already removed c during the first call.
    EXPECT_EQ(list.size(), 1u);
}

TEST(LaunchCheck, EveryHostStartsWithAnEmptyCallbackList) {
    for (int launch = 0; launch < 2; ++launch) {
        Phone p;
        EXPECT_TRUE(NotificationReciveChecking::CallBack(p.w.host).empty());
        p.w.load(kReminderObject);
        // Loading alone adds Demo's listener, before any frame. If the list were shared between
        // hosts, the second pass would already fail at the empty check above.
        EXPECT_EQ(NotificationReciveChecking::CallBack(p.w.host).size(), 1u);
    }
}

TEST(ReminderStatus, TellsHowManyAreToComeAndWhenTheNextIsDue) {
    // Builds its own world instead of a Phone, because the Text component needs the UI types
    // registered as well.
    test::TestWorld w([](TypeRegistry& r) {
        register_ui_types(r);
        register_notifications_types(r);
    });
    LocalTime now = at("2031-03-14T22:30:00");
    // Captures now by reference, so assigning to it moves the device clock without running the
    // frames in between.
    w.host.service<DeviceClock>().set_source([&] { return now; });
    w.load(R"([{"name": "Line", "components": [{"type": "Text", "text": "stale"},
        {"type": "ReminderStatus"}]}])");
    Text& text = w.get<Text>("/Line");
    // The stale text is already replaced on loading, before the first frame.
    EXPECT_EQ(text.text(), "Reminders: none pending");
    auto& s = w.host.service<sdk::NotificationsService>();
    // Sent out of order on purpose: the line must name the earliest one to come, not the first
    // sent. The one at 22:00 is already past at 22:30 and is not counted, which leaves two.
    for (const char* fire : {"2031-03-16T08:00:00", "2031-03-15T22:30:59", "2031-03-14T22:00:00"}) {
        sdk::LocalNotification n;
        n.fire_time = at(fire);
        s.send_notification(n, "channel_id");
    }
    w.host.frame();
    // Due at 22:30:59 but shown as 22:30: the seconds are cut off, not rounded up.
    EXPECT_EQ(text.text(), "Reminders: 2 pending, next 2031-03-15 22:30");
    // Passes the reminder due at 22:30:59, so only the one on the 16th is still to come.
    now = at("2031-03-15T23:00:00");
    w.host.frame();
    EXPECT_EQ(text.text(), "Reminders: 1 pending, next 2031-03-16 08:00");
    s.cancel_all();
    w.host.frame();
    EXPECT_EQ(text.text(), "Reminders: none pending");
}

}  // namespace
}  // namespace gw
