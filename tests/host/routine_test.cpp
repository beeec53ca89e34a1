/*
 * Counts frames to pin down when routines start, wait, resume and end. The components launch their
 * routines from start(), which runs in the first frame, so a test sets their fields between
 * add_component and that frame. A routine runs up to its first wait in that same frame; later
 * steps leave frame numbers or counts that the test compares after a known number of frames. Other
 * tests cut routines short by disabling, destroying, stopping by name or throwing, and then check
 * what is left. With the default step, 60 frames make one second.
 */
#include <gtest/gtest.h>

#include "platform/host/host.hpp"

namespace gw {
namespace {

// Records the frame on which each step of its routine ran.
struct Waiter : Component {
    enum class Kind { Seconds, NextFrame, Child } kind = Kind::Seconds;
    double wait = 1.0;
    // Holds one frame number for a plain wait, and two for Child: first the child's end, then the
    // body's.
    std::vector<uint64_t> resumed;
    int updates = 0;
    uint64_t started_on = 0;

    Routine child() {
        co_await seconds(wait);
        resumed.push_back(host().clock().frame);  // child's end
    }
    Routine body() {
        switch (kind) {
            case Kind::Seconds:
                co_await seconds(wait);
                break;
            case Kind::NextFrame:
                co_await next_frame();
                break;
            case Kind::Child:
                co_await child();
                break;
        }
        resumed.push_back(host().clock().frame);
    }
    void start() override {
        // Noted before the routine begins, as the frame from which the tests count the wait.
        started_on = host().clock().frame;
        start_routine(body());
    }
    void update() override { ++updates; }
};

TEST(Routine, WaitsResumeOnTheRightFrame) {
    struct Case {
        Waiter::Kind kind;
        double wait;
        uint64_t frames_after_start;
    };
    const Case cases[] = {
        {Waiter::Kind::Seconds, 1.0, 60},  // the 60th frame after it started
        {Waiter::Kind::Seconds, 0.5, 30},
        {Waiter::Kind::Seconds, 0.0, 1},  // seconds(0): next frame
        {Waiter::Kind::Seconds, -3.0, 1},
        {Waiter::Kind::NextFrame, 0.0, 1},
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so no clock or routine carries over from the one before.
        Host h;
        auto& w = h.create_object("w").add_component<Waiter>();
        w.kind = c.kind;
        w.wait = c.wait;
        h.frame();
        // Stops one frame short of the expected one, to catch an early resume. For 0.5 seconds
        // that is 29 frames after the starting one; for a count of 1 it runs none.
        h.run_frames(static_cast<int>(c.frames_after_start) - 1);
        EXPECT_TRUE(w.resumed.empty()) << "wait " << c.wait << " resumed early";
        h.frame();
        ASSERT_EQ(w.resumed.size(), 1u) << "wait " << c.wait;
        EXPECT_EQ(w.resumed[0] - w.started_on, c.frames_after_start) << "wait " << c.wait;
    }
}

TEST(Routine, ThirtyFpsHundredsOfSecondsStayExact) {
    // N / fps seconds are always N frames, also far into a run.
    Host h(Host::Config{1.0 / 30.0, 1});
    // 15000 frames, or 500 seconds of game time, pass before the wait begins. Rounding errors in a
    // summed clock could by then move the resume by a frame.
    h.run_frames(30 * 500);
    auto& w = h.create_object("w").add_component<Waiter>();
    w.wait = 7.0 / 30.0;
    h.frame();
    // After these six frames the wait has 1/30 of a second left, and the seventh ends it.
    h.run_frames(6);
    EXPECT_TRUE(w.resumed.empty());
    h.frame();
    ASSERT_EQ(w.resumed.size(), 1u);
    EXPECT_EQ(w.resumed[0] - w.started_on, 7u);
}

TEST(Routine, AwaitingAnotherRoutineResumesTheFrameAfterItEnded) {
    Host h;
    auto& w = h.create_object("w").add_component<Waiter>();
    w.kind = Waiter::Kind::Child;
    w.wait = 0.5;
    h.frame();
    // The child needs 30 of these frames and the body one more, so both have ended by the last.
    h.run_frames(40);
    ASSERT_EQ(w.resumed.size(), 2u);
    EXPECT_EQ(w.resumed[0] - w.started_on, 30u);
    EXPECT_EQ(w.resumed[1], w.resumed[0] + 1);
}

TEST(Routine, TimeScaleZeroFreezesWaitsButNotUpdates) {
    Host h;
    auto& w = h.create_object("w").add_component<Waiter>();
    w.wait = 0.1;
    // Runs at normal speed, so the routine is already waiting and the clock stands at 1/60 when
    // time is frozen.
    h.frame();
    h.set_time_scale(0);
    h.run_frames(600);
    EXPECT_TRUE(w.resumed.empty());
    // One update before the freeze and 600 during it.
    EXPECT_EQ(w.updates, 601);
    EXPECT_DOUBLE_EQ(h.time(), 1.0 / 60.0);
    h.set_time_scale(1);
    // 0.1 seconds is six frames. None of the frozen frames counted towards it, so the full wait is
    // still to run.
    h.run_frames(6);
    EXPECT_EQ(w.resumed.size(), 1u);
}

TEST(Routine, DisablingEndsRoutinesAndReenablingDoesNotRestartThem) {
    // Tries both ways of switching off: the component alone, and the object that carries it.
    for (bool via_object : {false, true}) {
        Host h;
        Object& o = h.create_object("w");
        auto& w = o.add_component<Waiter>();
        h.frame();
        EXPECT_EQ(w.routine_count(), 1u);
        if (via_object)
            o.set_active(false);
        else
            w.set_enabled(false);
        // The routine is gone at once, with no frame run in between.
        EXPECT_EQ(w.routine_count(), 0u);
        if (via_object)
            o.set_active(true);
        else
            w.set_enabled(true);
        // Twice the 60 frames of the default wait, so a routine that had lived on or begun again
        // would have resumed by now.
        h.run_frames(120);
        EXPECT_TRUE(w.resumed.empty());
        EXPECT_EQ(h.scheduler().live_count(), 0u);
    }
}

// Keeps an RAII guard in its routine frame to show the locals die with the routine.
struct LocalsProbe : Component {
    int* alive = nullptr;
    // Counts up when the routine body is entered and down when its frame is destroyed, so the
    // count tells whether the locals still exist.
    struct Guard {
        int* n;
        explicit Guard(int* p) : n(p) { ++*n; }
        ~Guard() { --*n; }
    };
    Routine body() {
        Guard g(alive);
        // Far longer than the test runs, so the guard cannot go away by the body reaching its end.
        co_await seconds(10);
    }
    void start() override { start_routine(body()); }
};

TEST(Routine, DestroyingTheOwnerDestroysTheRoutineLocals) {
    Host h;
    int alive = 0;
    Object& o = h.create_object("p");
    o.add_component<LocalsProbe>().alive = &alive;
    h.frame();
    EXPECT_EQ(alive, 1);
    h.destroy(o);
    EXPECT_EQ(alive, 1) << "destroy is deferred to the end of the frame";
    // The pending destroy is carried out in this frame, and the suspended body goes with its
    // owner.
    h.frame();
    EXPECT_EQ(alive, 0);
}

// A routine that disables, then destroys its own component while it runs.
struct SelfEnder : Component {
    bool disable_instead = false;
    int* steps = nullptr;  // outside: the component may be gone when the test reads it
    Routine body() {
        ++*steps;
        if (disable_instead)
            set_enabled(false);
        else
            host().destroy(*this);
        ++*steps;  // still runs: the frame is destroyed only when it next suspends
        // The routine is not resumed after this wait, so the third increment is never reached and
        // the count stays at 2.
        co_await next_frame();
        ++*steps;
    }
    void start() override { start_routine(body()); }
};

TEST(Routine, ARoutineMayEndItsOwnComponent) {
    for (bool disable : {false, true}) {
        Host h;
        int steps = 0;
        // When the component destroys itself, this reference is dead after the first frame. The
        // checks therefore read the test's own counter and the host.
        auto& s = h.create_object("s").add_component<SelfEnder>();
        s.disable_instead = disable;
        s.steps = &steps;
        h.frame();  // the destroy lands at the end of this frame
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(h.scheduler().live_count(), 0u);
        h.run_frames(3);
        EXPECT_EQ(steps, 2);
        EXPECT_TRUE(h.log().lines().empty());
    }
}

struct Named : Component {
    int ticks = 0;
    Routine loop() {
        for (;;) {
            co_await next_frame();
            ++ticks;
        }
    }
    // The name given here is what stop_routine matches against.
    void start() override { start_routine("Loop", loop()); }
};

TEST(Routine, NamedRoutinesStopByNameAndDelayedCallsFire) {
    Host h;
    auto& n = h.create_object("n").add_component<Named>();
    int calls = 0;
    h.frame();
    // Asked for after frame 1, so it falls due about 30 frames later, within the 46 that follow.
    n.call_after(0.5, [&] { ++calls; });
    h.run_frames(5);
    EXPECT_EQ(n.ticks, 5);
    // A name that matches no routine changes nothing: the loop still ticks in the next frame.
    n.stop_routine("Other");
    h.frame();
    EXPECT_EQ(n.ticks, 6);
    // Ends the loop but leaves the delayed call pending, which then fires once during the 40
    // frames.
    n.stop_routine("Loop");
    h.run_frames(40);
    EXPECT_EQ(n.ticks, 6);
    EXPECT_EQ(calls, 1);
}

struct Thrower : Component {
    int updates = 0;
    Routine body() {
        co_await next_frame();
        throw std::runtime_error("disk full");
    }
    void start() override {
        start_routine("Saver", body());
        // Throws from a delayed call, not a routine body. Its error is logged after the one from
        // the routine started above.
        call_after(0, [] { throw std::runtime_error("late"); });
    }
    void update() override {
        // Counted before the throw, so the failing third update is included.
        ++updates;
        if (updates == 3) throw std::runtime_error("bad update");
    }
};

TEST(Routine, ExceptionsAreLoggedAndEndOnlyThatCall) {
    Host h;
    auto& t = h.create_object("t").add_component<Thrower>();
    h.run_frames(5);
    // The component goes on being updated after its third update throws, so five frames still give
    // five.
    EXPECT_EQ(t.updates, 5);
    std::vector<std::string> errors;
    for (auto& l : h.log().lines())
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("disk full"), std::string::npos);
    EXPECT_NE(errors[1].find("late"), std::string::npos);
    EXPECT_NE(errors[2].find("bad update"), std::string::npos);
    // The routine that threw is off the scheduler, just like one that ran to its end.
    EXPECT_EQ(h.scheduler().live_count(), 0u);
}

}  // namespace
}  // namespace gw
