/*
 * Checks the typewriter dialog box frame by frame: typing pace, the freeze while the next button
 * waits, the gap after a press and the end callback. BoxWorld loads a small box and records the
 * frame of each callback, so timing is compared in whole frames. A conversation begins with
 * play(), advances as the host runs frames, and stops at each finished line until the test clicks
 * the button. The last test goes through the type registry instead, where a conversation may be
 * started but callbacks may not be named.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/refs.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "story/type_writer_effect.hpp"
#include "story/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

void register_type_writer_test_types(TypeRegistry& r) {
    register_ui_types(r);
    register_story_types(r);
}

// A dialog box "/Box" (line, name, hidden next button) on a host stepping 0.01 s, so that one
// character (0.06 s) is exactly six frames.
struct BoxWorld {
    // The typing pace and the frame numbers expected below depend on this step; changing it means
    // recomputing them.
    test::TestWorld w{register_type_writer_test_types, Host::Config{.fixed_step = 0.01}};
    std::vector<std::pair<std::string, uint64_t>> lines;  // text of each onLine, frame it came
    std::vector<uint64_t> ends;                           // frames onEnd came

    BoxWorld() {
        // load() also awakens the objects, so the box is live once the constructor returns, yet
        // nothing is typed until play().
        w.load(R"([{"name": "Box", "components": [{"type": "TypeWriterEffect",
            "textInUI": "/Box/Line", "nameTextInUI": "/Box/Name", "button": "/Box/Next"}],
          "children": [{"name": "Line", "components": [{"type": "Text"}]},
                       {"name": "Name", "components": [{"type": "Text"}]},
                       {"name": "Next", "active": false, "components": [{"type": "Button"}]}]}])");
    }
    TypeWriterEffect& box() { return w.get<TypeWriterEffect>("/Box"); }
    std::string line() { return w.get<Text>("/Box/Line").text(); }
    std::string name() { return w.get<Text>("/Box/Name").text(); }
    Object& next() { return *w.host.find_path("/Box/Next"); }
    uint64_t frame() { return w.host.clock().frame; }

    // The callbacks capture `this` and write to its vectors, so the BoxWorld has to outlive the
    // conversation it started.
    void play(std::vector<Dialog> talk) {
        box().StartTyping(
            Dialogs{std::move(talk)}, DialogEndCallback{[this] { ends.push_back(frame()); }},
            DialogLineCallback{[this](const Dialog& d) { lines.emplace_back(d.text, frame()); }});
    }
    // Runs frames until `done` holds; the number of frames it took (fails past `max`).
    template <class F>
    int frames_until(F done, int max = 2000) {
        // At least one frame runs before the first look, so a condition that already holds still
        // gives 1.
        for (int n = 1; n <= max; ++n) {
            w.host.frame();
            if (done()) return n;
        }
        // Records the failure without ending the test; the -1 then also fails a comparison with an
        // expected count.
        ADD_FAILURE() << "never happened within " << max << " frames";
        return -1;
    }
};

TEST(TypeWriterEffect, TypesOneCharacterEverySixHundredthsThenFreezesTimeUntilNext) {
    BoxWorld b;
    b.play({{CheractorType::Mother, "Hi!"}, {CheractorType::Doughter, "Né"}});
    EXPECT_FALSE(b.next().active_self());
    EXPECT_TRUE(b.lines.empty()) << "nothing starts before the next frame";

    // This frame both starts the line and shows its first character. "Hi!" therefore needs 6 + 6
    // more frames to complete and another 6 for the button, 18 after this one.
    b.w.host.frame();
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.line(), "H");
    EXPECT_EQ(b.name(), "Mother");
    EXPECT_TRUE(b.box().writer_running());
    // One more character every 0.06 s of game time, then the button 0.06 s after the last.
    EXPECT_EQ(b.frames_until([&] { return b.line() == "Hi"; }), 6);
    EXPECT_EQ(b.frames_until([&] { return b.line() == "Hi!"; }), 6);
    EXPECT_FALSE(b.next().active_self());
    EXPECT_EQ(b.frames_until([&] { return b.next().active_self(); }), 6);
    EXPECT_EQ(b.w.host.time_scale(), 0.f);

    // Waiting for the player: game time stands still and nothing moves on.
    const double frozen = b.w.host.time();
    // Frames keep running while the time scale is 0, so 600 of them would be 6 s of game time if
    // the freeze did not hold.
    b.w.host.run_frames(600);
    EXPECT_EQ(b.w.host.time(), frozen);
    EXPECT_EQ(b.line(), "Hi!");
    EXPECT_TRUE(b.box().writer_running());
    EXPECT_EQ(b.lines.size(), 1u);

    // The press: time runs again, the button hides, the next line starts 0.1 to 0.2 s later.
    ASSERT_EQ(b.next().get_component<Button>()->click(), ClickStatus::Clicked);
    EXPECT_EQ(b.w.host.time_scale(), 1.f);
    EXPECT_FALSE(b.next().active_self());
    // A click runs no frame, so this is the number of the last frame before the press, and the gap
    // is counted from there.
    const uint64_t pressed = b.frame();
    b.frames_until([&] { return b.lines.size() == 2; });
    // At 0.01 s a step, the 0.1 to 0.2 s gap is 10 to 20 frames.
    EXPECT_GE(b.lines[1].second - pressed, 10u);
    EXPECT_LE(b.lines[1].second - pressed, 20u);
    EXPECT_EQ(b.name(), "Doughter");
    EXPECT_EQ(b.line(), "N") << "a two-byte letter is one step, never half a character";
    EXPECT_EQ(b.frames_until([&] { return b.line() == "Né"; }), 6);
    b.frames_until([&] { return b.next().active_self(); });
    EXPECT_TRUE(b.ends.empty()) << "the end waits for the last line to be dismissed";

    b.next().get_component<Button>()->click();
    const uint64_t last_press = b.frame();
    b.frames_until([&] { return !b.ends.empty(); });
    EXPECT_GE(b.ends[0] - last_press, 10u);
    EXPECT_LE(b.ends[0] - last_press, 20u);
    // One more second, well past the longest gap, to show that the end is reported once and no
    // further line starts.
    b.w.host.run_frames(100);
    EXPECT_EQ(b.ends.size(), 1u);
    EXPECT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.line(), "Né") << "the box keeps its last line";
    EXPECT_EQ(b.w.host.time_scale(), 1.f);
}

TEST(TypeWriterEffect, EdgeConversations) {
    {
        SCOPED_TRACE("no lines: the end comes one frame after the start, no button, no freeze");
        BoxWorld b;
        b.play({});
        b.w.host.frame();
        // Comparing the whole vector checks two things at once: there was one call, and it came in
        // the frame just run.
        EXPECT_EQ(b.ends, std::vector<uint64_t>{b.frame()});
        // Long enough for a late button, freeze or second end call to show up.
        b.w.host.run_frames(60);
        EXPECT_EQ(b.ends.size(), 1u);
        EXPECT_FALSE(b.next().active_self());
        EXPECT_EQ(b.w.host.time_scale(), 1.f);
        EXPECT_EQ(b.name(), "");
    }
    {
        SCOPED_TRACE("an empty line: the button and the freeze come at once");
        BoxWorld b;
        // Old text is put in first so that the check on the line below proves it was replaced, not
        // merely left untouched.
        b.w.get<Text>("/Box/Line").set_text("left over");
        b.play({{CheractorType::Doughter, ""}});
        // One frame is enough for the line callback, the name, the button and the freeze, because
        // there is no character to wait for.
        b.w.host.frame();
        EXPECT_EQ(b.lines.size(), 1u);
        EXPECT_TRUE(b.next().active_self());
        EXPECT_EQ(b.w.host.time_scale(), 0.f);
        EXPECT_EQ(b.line(), "");
        EXPECT_EQ(b.name(), "Doughter");
    }
}

TEST(TypeWriterEffect, ANewPlayReplacesTheButtonHandlersAndCallbacksComeOnlyFromCode) {
    BoxWorld b;
    Button& next = *b.next().get_component<Button>();
    int stale = 0;
    next.add_listener([&] { ++stale; });
    b.play({{CheractorType::Mother, ""}});
    // The swap happens inside StartTyping itself, before any frame: the test's own listener is
    // gone and one handler remains.
    EXPECT_EQ(next.listener_count(), 1u);
    // Needed before the click: it brings the freeze, without which the time scale of 1 checked
    // below would prove nothing.
    b.w.host.frame();
    next.click();
    // The old listener stays silent while time runs again, so the handler that answered the click
    // is the writer's.
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(b.w.host.time_scale(), 1.f);

    // A scenario or binding may start a conversation, but only without callbacks.
    Json talk = {{"dialogs", Json::array({{{"name", "Doughter"}, {"text", "x"}}})}};
    // Null stands for "no callback" and is accepted. The call also comes while the first
    // conversation is still in its gap after the press, so starting over an unfinished one is
    // covered too.
    EXPECT_TRUE(
        call_operation(b.w.registry, b.box(), "StartTyping", {talk, nullptr, nullptr}, b.w.host));
    // A try block rather than EXPECT_THROW, because the message is checked as well. The arguments
    // differ from the accepted call just in the string given for the end callback.
    try {
        call_operation(b.w.registry, b.box(), "StartTyping", {talk, "StopScene", nullptr},
                       b.w.host);
        ADD_FAILURE() << "a callback named in JSON was taken";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("only be handed over by code"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace gw
