/*
 * Drives TweenService through a Host one frame at a time and compares the target's scale or
 * anchored position with values worked out from the frame count. A tween started between frames
 * has made one step after the next frame, so a linear one of 0.5 s is at weight n/30 after n
 * frames; one started inside a frame spends that frame at weight 0. Completion callbacks, handles
 * and the service's count are checked alongside the values. The tests build their own Host, so
 * frame numbers start afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/tween/tween_service.hpp"

namespace gw {
namespace {

// True if any line of the log contains the text; a partial match is enough, so callers need not
// repeat the whole message.
bool log_mentions(const Log& log, std::string_view part) {
    for (const LogLine& l : log.lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

// The durations include 0.75 s and 1/60 s so that rounding in the summed frame times would show up
// as landing a frame early or late.
TEST(Tween, LandsExactlyOnTheFrameItsTimeIsUp) {
    struct Case {
        double seconds;
        int frames;  // at 60 fps
    };
    const Case cases[] = {{0.5, 30}, {0.75, 45}, {1.0, 60}, {1.0 / 60.0, 1}, {2.5, 150}};
    for (const Case& c : cases) {
        Host h;
        Object& o = h.create_object("logo");
        o.set_local_scale({0, 0, 0});
        int completed = 0;
        TweenHandle t = h.service<TweenService>().scale(
            o, {0.11f, 0.11f, 0}, {.seconds = c.seconds, .on_complete = [&] { ++completed; }});
        // Stops one frame short of the landing. For 0.5 s, frame 15 expects 0.11 * 15 / 30 =
        // 0.055. For 1/60 s the loop does not run at all and the frame after it is the landing.
        for (int f = 1; f < c.frames; ++f) {
            h.frame();
            // Linear, and never there before its time.
            EXPECT_NEAR(o.local_scale().x, 0.11f * f / c.frames, 1e-6) << c.seconds << " f" << f;
            ASSERT_EQ(completed, 0) << c.seconds << " f" << f;
        }
        h.frame();
        // Exact equality: the last write must be the target itself, not start plus an interpolated
        // difference.
        EXPECT_EQ(o.local_scale(), (Vec3{0.11f, 0.11f, 0})) << c.seconds;
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(h.service<TweenService>().running(t));
        // Further frames show that the callback does not fire again and that the finished tween
        // has left the service.
        h.run_frames(5);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(h.service<TweenService>().count(), 0u);
    }
}

// Starts a tween from its update on a chosen frame, as a routine or button handler would.
struct Starter : Component {
    // Compared with the host's clock, which reads 1 during the first frame, so 0 means no start at
    // all.
    uint64_t on_frame = 3;
    // One entry per frame from the first, so frame n is at index n - 1.
    std::vector<float> seen;
    void update() override {
        if (host().clock().frame == on_frame)
            host().service<TweenService>().scale(object(), {1, 1, 1}, {.seconds = 0.5});
    }
    // Records after the update step, so an entry shows the scale as that frame leaves it,
    // including the tween's write.
    void after_update() override { seen.push_back(object().local_scale().x); }
};

// The starting frame does not count towards the duration: begun in frame 3 with 30 frames to go,
// the tween reads 1/30 in frame 4 and lands in frame 33.
TEST(Tween, StartedInsideAFrameBeginsAtItsStartValueThatFrame) {
    Host h;
    Object& o = h.create_object("star");
    o.set_local_scale({0, 0, 0});
    auto& s = o.add_component<Starter>();
    h.run_frames(40);
    ASSERT_EQ(s.seen.size(), 40u);
    EXPECT_EQ(s.seen[2], 0.f);  // frame 3: weight 0
    EXPECT_NEAR(s.seen[3], 1 / 30.f, 1e-6);
    EXPECT_LT(s.seen[31], 1.f);  // frame 32
    EXPECT_EQ(s.seen[32], 1.f);  // frame 33 = 3 + 30
}

// The value is written during the call, but on_complete waits for the next frame, so a caller is
// not called back before it holds the handle.
TEST(Tween, ZeroSecondsLandsAtOnce) {
    Host h;
    Object& o = h.create_object("o");
    auto& rect = o.add_component<ScreenRect>();
    auto& tweens = h.service<TweenService>();
    int completed = 0;
    // Leaves out .seconds, so this also pins the default duration as zero.
    tweens.scale(o, {2, 2, 2}, {.on_complete = [&] { ++completed; }});
    tweens.move_x(rect, -2500, {.seconds = 0});
    EXPECT_EQ(o.local_scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(rect.anchored_position().x, -2500.f);
    EXPECT_EQ(completed, 0) << "on_complete comes with the frame";
    h.frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(o.local_scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(tweens.count(), 0u);
}

// 0.1 s is 6 frames, so the test looks once halfway and once at the landing. The expected vector
// keeps the untouched axis at its start: move_x to 800 from {5, 7} ends at {800, 7}.
TEST(Tween, MovesAnchoredXYOrBothAndLeavesTheRestAlone) {
    struct Case {
        int kind;  // 0: x, 1: y, 2: both
        Vec2 want;
    };
    const Case cases[] = {{0, {800, 7}}, {1, {5, 11}}, {2, {60, -30}}};
    for (const Case& c : cases) {
        Host h;
        Object& o = h.create_object("icon");
        o.set_local_scale({3, 3, 3});
        auto& rect = o.add_component<ScreenRect>();
        rect.set_anchored_position({5, 7});
        auto& tweens = h.service<TweenService>();
        if (c.kind == 0) tweens.move_x(rect, 800, {.seconds = 0.1});
        if (c.kind == 1) tweens.move_y(rect, 11, {.seconds = 0.1});
        if (c.kind == 2) tweens.move(rect, {60, -30}, {.seconds = 0.1, .easing = Easing::cubicOut});
        h.run_frames(3);
        Vec2 mid = rect.anchored_position();
        // One differing axis is enough, because in the single-axis cases the other already equals
        // its expected value.
        EXPECT_TRUE(mid.x != c.want.x || mid.y != c.want.y) << "not there yet";
        h.run_frames(3);
        EXPECT_EQ(rect.anchored_position(), c.want) << c.kind;
        EXPECT_EQ(o.local_scale(), (Vec3{3, 3, 3}));
    }
}

// The child is inactive only through its parent. Tweens still advance and complete, so a panel can
// be hidden while its elements animate.
TEST(Tween, RunsOnAnInactiveTarget) {
    Host h;
    Object& parent = h.create_object("panel");
    Object& o = h.create_object("star", &parent);
    o.set_local_scale({0.2f, 0.2f, 0.2f});
    parent.set_active(false);
    int completed = 0;
    h.service<TweenService>().scale(
        o, {1, 1, 1},
        {.seconds = 0.5, .easing = Easing::backOut, .on_complete = [&] { ++completed; }});
    h.run_frames(15);
    // Halfway through, backOut is already past its target: 0.2 + 0.8 * 1.0877 is about 1.07.
    EXPECT_NEAR(o.local_scale().x, 0.2f + 0.8f * ease(Easing::backOut, 0.5f), 1e-5);
    h.run_frames(15);
    EXPECT_EQ(o.local_scale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(o.active_in_hierarchy());
}

// Losing the target ends a tween without its callback, so code that waits on on_complete must not
// count on it when the target may be destroyed.
TEST(Tween, EndsEarlyWhenItsTargetIsDestroyed) {
    Host h;
    auto& tweens = h.service<TweenService>();
    Object& a = h.create_object("a");
    Object& b = h.create_object("b");
    auto& rect = b.add_component<ScreenRect>();
    int completed = 0;
    TweenHandle ta =
        tweens.scale(a, {5, 5, 5}, {.seconds = 1, .on_complete = [&] { ++completed; }});
    TweenHandle tb = tweens.move_x(rect, 100, {.seconds = 1, .on_complete = [&] { ++completed; }});
    h.run_frames(10);
    EXPECT_EQ(tweens.count(), 2u);
    h.destroy(a);     // the whole object
    // A move depends on the ScreenRect and not just on its object; b itself lives on and is read
    // at the end.
    h.destroy(rect);  // only the screen element
    // The handles report ended straight after destroy(), before another frame has run.
    EXPECT_FALSE(tweens.running(ta));
    EXPECT_FALSE(tweens.running(tb));
    // 80 frames in total, well past the 60 the tweens would have needed, so a late callback would
    // be caught.
    h.run_frames(70);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(b.local_scale(), Vec3::one());
}

// Tweens on one target neither replace nor blend with each other. They write in start order, so
// the latest one hides the earlier ones while it runs.
TEST(Tween, SeveralOnOneTargetAllRunAndTheLastStartedWritesLast) {
    Host h;
    Object& o = h.create_object("model");
    o.set_local_scale({0, 0, 0});
    auto& tweens = h.service<TweenService>();
    std::vector<std::string> done;
    tweens.scale(o, {1, 1, 1}, {.seconds = 1, .on_complete = [&] { done.push_back("A"); }});
    h.run_frames(15);
    EXPECT_NEAR(o.local_scale().x, 0.25f, 1e-6);
    tweens.scale(o, {3, 3, 3}, {.seconds = 0.25, .on_complete = [&] { done.push_back("B"); }});
    h.run_frames(1);
    // B took 0.25 as its start because A had just written it; one of its 15 steps gives 0.25 +
    // 2.75 / 15, about 0.433.
    EXPECT_NEAR(o.local_scale().x, 0.25f + (3 - 0.25f) / 15, 1e-5) << "B, from where A was";
    h.run_frames(14);  // frame 30: B lands, A still runs underneath
    EXPECT_EQ(o.local_scale().x, 3.f);
    EXPECT_EQ(done, (std::vector<std::string>{"B"}));
    h.run_frames(1);
    // A kept its own start value and clock while hidden, so the scale drops from 3 to 31/60 in a
    // single frame.
    EXPECT_NEAR(o.local_scale().x, 31 / 60.f, 1e-5) << "A again once B is done";
    h.run_frames(29);
    EXPECT_EQ(o.local_scale().x, 1.f);
    EXPECT_EQ(done, (std::vector<std::string>{"B", "A"}));

    // A zero-second jump over a running move is that frame's last writer; the move goes on.
    auto& rect = o.add_component<ScreenRect>();
    // The move is 10 frames in when the jump arrives. The jump still wins frame 11, then the move
    // takes over again at weight 12/30, as if nothing had happened.
    tweens.move_x(rect, 2500, {.seconds = 0.5});
    h.run_frames(10);
    tweens.move_x(rect, -2500, {.seconds = 0});
    h.run_frames(1);
    EXPECT_EQ(rect.anchored_position().x, -2500.f);
    h.run_frames(1);
    EXPECT_GT(rect.anchored_position().x, 0.f);
}

// The start value is read when the delay ends, not when scale() is called. The scale set to 4
// during the wait is therefore what the tween runs from.
TEST(Tween, DelayWaitsAndReadsTheStartValueWhenItBegins) {
    Host h;
    Object& o = h.create_object("o");
    int completed = 0;
    h.service<TweenService>().scale(
        o, {2, 2, 2}, {.seconds = 0.5, .delay = 0.5, .on_complete = [&] { ++completed; }});
    h.run_frames(10);
    EXPECT_EQ(o.local_scale(), Vec3::one());
    o.set_local_scale({4, 4, 4});
    h.run_frames(20);  // frame 30: begins, at weight 0, from 4
    EXPECT_EQ(o.local_scale().x, 4.f);
    h.run_frames(15);
    // Halfway from 4 to 2. Had the start been read at the call, this would be 1.5.
    EXPECT_NEAR(o.local_scale().x, 3.f, 1e-5);
    h.run_frames(15);
    EXPECT_EQ(o.local_scale().x, 2.f);
    // Delay and duration add up: 30 + 30 frames.
    EXPECT_EQ(completed, 1);
}

// Cancelling freezes the value where it is and drops the callback; it neither jumps to the target
// nor goes back to the start.
TEST(Tween, CancelByHandleOrEveryTweenOfATarget) {
    Host h;
    auto& tweens = h.service<TweenService>();
    Object& a = h.create_object("a");
    Object& b = h.create_object("b");
    auto& rect = a.add_component<ScreenRect>();
    int completed = 0;
    auto count = [&] { ++completed; };
    TweenHandle t1 = tweens.scale(a, {2, 2, 2}, {.seconds = 1, .on_complete = count});
    tweens.move_y(rect, 50, {.seconds = 1, .on_complete = count});
    tweens.scale(b, {2, 2, 2}, {.seconds = 0.5, .on_complete = count});
    h.run_frames(30);
    EXPECT_EQ(completed, 1);  // b
    tweens.cancel(t1);
    // Half of 1 to 2 after 30 of 60 frames, so about 1.5; the later check shows nothing writes to
    // it again.
    float held = a.local_scale().x;
    EXPECT_FALSE(tweens.running(t1));
    // The move on a's ScreenRect counts as one of a's tweens, which is also why cancel_all(a)
    // stops it.
    EXPECT_EQ(tweens.count(a), 1u);
    // Started before cancel_all(a) to show that tweens on another object are left running.
    TweenHandle t2 = tweens.scale(b, {0, 0, 0}, {.seconds = 1, .on_complete = count});
    tweens.cancel_all(a);
    EXPECT_EQ(tweens.count(a), 0u);
    EXPECT_TRUE(tweens.running(t2));
    float y = rect.anchored_position().y;
    h.run_frames(60);
    EXPECT_EQ(a.local_scale().x, held);
    EXPECT_EQ(rect.anchored_position().y, y);
    EXPECT_EQ(completed, 2);  // b's second
    tweens.cancel(t1);        // ended handles and empty ones are ignored
    tweens.cancel({});
}

// A time scale of 0 stops scaled tweens without ending them. The menu tween uses unscaled time and
// finishes its 30 frames meanwhile.
TEST(Tween, GameTimeStandsStillAtTimeScaleZeroUnlessUnscaled) {
    Host h;
    Object& game = h.create_object("game");
    Object& menu = h.create_object("menu");
    auto& tweens = h.service<TweenService>();
    tweens.scale(game, {2, 2, 2}, {.seconds = 0.5});
    tweens.scale(menu, {2, 2, 2}, {.seconds = 0.5, .unscaled_time = true});
    h.set_time_scale(0);
    h.run_frames(30);
    EXPECT_EQ(game.local_scale().x, 1.f);
    EXPECT_EQ(menu.local_scale().x, 2.f);
    h.set_time_scale(1);
    // The game tween needs its full 30 frames here, since none of the stopped time counted.
    h.run_frames(30);
    EXPECT_EQ(game.local_scale().x, 2.f);
}

// The callback may start tweens on the service that is calling it. The owner is separate from the
// target: losing it silences the callback but does not stop the motion.
TEST(Tween, OnCompleteMayChainAndIsSkippedOnceItsOwnerIsGone) {
    Host h;
    Object& o = h.create_object("o");
    auto& owner = h.create_object("effect").add_component<Starter>();
    owner.on_frame = 0;  // never starts anything itself
    auto& tweens = h.service<TweenService>();
    std::vector<uint64_t> frames;
    // Each landing starts the next, like stars revealed one after another.
    std::function<void()> next = [&] {
        // Landing in frame 30 starts the next tween in that same frame at weight 0, so it lands in
        // frame 60 and no frame is lost between links. The third landing finds three entries and
        // ends the chain.
        frames.push_back(h.clock().frame);
        if (frames.size() < 3) tweens.scale(o, {0, 0, 0}, {.seconds = 0.5, .on_complete = next});
    };
    tweens.scale(o, {0, 0, 0}, {.seconds = 0.5, .on_complete = next});
    h.run_frames(100);
    EXPECT_EQ(frames, (std::vector<uint64_t>{30, 60, 90}));

    int ran = 0;
    // The owner goes after 10 of 30 frames, while the target o stays, so only the callback is
    // lost.
    tweens.scale(o, {1, 1, 1}, {.seconds = 0.5, .on_complete = [&] { ++ran; }, .owner = owner});
    h.run_frames(10);
    h.destroy(owner.object());
    h.run_frames(30);
    EXPECT_EQ(o.local_scale().x, 1.f) << "the tween still lands";
    EXPECT_EQ(ran, 0);
}

// Negative or non-finite times and a negative delay are refused with an empty handle and a log
// line naming the target's path; nothing is thrown.
TEST(Tween, BadDefinitionsStartNothing) {
    const TweenDef bad[] = {{.seconds = -1},
                            {.seconds = std::nan("")},
                            {.seconds = 1, .delay = -0.5},
                            {.seconds = INFINITY}};
    // A new host per definition keeps one case's log line from satisfying the next.
    for (const TweenDef& d : bad) {
        Host h;
        Object& o = h.create_object("o");
        TweenHandle t = h.service<TweenService>().scale(o, {2, 2, 2}, d);
        EXPECT_TRUE(t.empty());
        // check() returns null for a usable definition and otherwise a reason, which the failure
        // message prints.
        EXPECT_NE(check(d), nullptr);
        EXPECT_TRUE(log_mentions(h.log(), "tween on '/o' not started")) << check(d);
        h.run_frames(70);
        EXPECT_EQ(o.local_scale(), Vec3::one());
    }
    EXPECT_EQ(check(TweenDef{.seconds = 0.75, .easing = Easing::backOut}), nullptr);
}

// Both curves end at weight 0, so the scale finishes at the start value 1 and never settles on the
// 2 given as target.
TEST(Tween, ShakeAndPunchEndWhereTheyBegan) {
    for (Easing e : {Easing::shake, Easing::punch}) {
        Host h;
        Object& o = h.create_object("o");
        h.service<TweenService>().scale(o, {2, 2, 2}, {.seconds = 1, .easing = e});
        float furthest = 1;
        for (int f = 0; f < 60; ++f) {
            h.frame();
            // The landing frame is left out, so the peak has to come from the motion itself. Above
            // 1.5 means the weight passed 0.5 on the way.
            if (f < 59) furthest = std::max(furthest, o.local_scale().x);
        }
        EXPECT_GT(furthest, 1.5f) << easing_name(e);
        EXPECT_EQ(o.local_scale(), Vec3::one()) << easing_name(e);
    }
}

}  // namespace
}  // namespace gw
