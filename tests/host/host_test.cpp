/*
 * Drives a host frame by frame and checks what its objects, components, scenes and clock show
 * afterwards. Journal components append their hooks to a vector held by the test, so several
 * objects writing to one vector give the order of hooks across them. Scene tests hand the host a
 * CodeScenes source and a build list before the first load; later loads take effect when frames
 * run. The last tests need no frames and check rotations, parent transforms and random ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/host/host.hpp"
#include "support/code_scenes.hpp"

namespace gw {
namespace {

// Writes every hook it gets into a shared journal as "name:hook".
struct Journal : Component {
    explicit Journal(std::vector<std::string>* o) : out(o) {}
    std::vector<std::string>* out;
    // Runs after the update itself has been noted, so whatever it sets off on other objects comes
    // later in the journal.
    std::function<void(Journal&)> on_update;
    void note(const char* hook) { out->push_back(object().name() + ":" + hook); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (on_update) on_update(*this);
    }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
};

Journal& journal(Object& o, std::vector<std::string>& out) {
    return o.add_component<Journal>(&out);
}

TEST(Host, StartRunsBeforeTheFirstUpdateAlsoForComponentsMadeDuringAFrame) {
    Host h;
    std::vector<std::string> log;
    auto& maker = journal(h.create_object("maker"), log);
    bool made = false;
    maker.on_update = [&](Journal& self) {
        // The callback runs on each update; without the flag the second frame would make another
        // object.
        if (made) return;
        made = true;
        journal(self.host().create_object("late"), log);
    };
    h.run_frames(2);
    // The late object is enabled inside the maker's first update, but it starts before its own
    // first update, which comes in the second frame. Two frames therefore give the maker two
    // updates and the late object one.
    std::vector<std::string> want = {"maker:enable", "maker:start",  "maker:update", "late:enable",
                                     "late:start",   "maker:update", "late:update"};
    EXPECT_EQ(log, want);
}

TEST(Host, DestroyIsDeferredAndRefsReadEmptyAfterwards) {
    Host h;
    std::vector<std::string> log;
    Object& parent = h.create_object("p");
    Object& child = h.create_object("c", &parent);
    journal(parent, log);
    journal(child, log);
    Ref<Object> rp(parent), rc(child);
    h.frame();
    // Drops the enable, start and first update entries, so the list below holds only what follows
    // the call to destroy.
    log.clear();
    h.destroy(parent);
    // destroy only marks the object: the reference still reads valid, and both objects get one
    // more update in the next frame before they go.
    EXPECT_TRUE(rp.valid());
    h.frame();
    EXPECT_FALSE(rp.valid());
    EXPECT_FALSE(rc.valid());
    // The child goes with its parent, though only the parent was destroyed. The parent is finished
    // first, and each object is disabled just before its own destroy hook.
    std::vector<std::string> want = {"p:update",  "c:update",  "p:disable",
                                     "p:destroy", "c:disable", "c:destroy"};
    EXPECT_EQ(log, want);
}

// The list the physics world syncs from: each changed object once, in the order it first
// changed, every way of moving counted, and an object freed meanwhile reads null.
TEST(Host, MovedObjectsAreListedOnceUntilTaken) {
    Host h;
    Object& a = h.create_object("a");
    Object& b = h.create_object("b");
    Object& c = h.create_object("c");
    std::vector<Object*> moved;
    a.set_position({1, 0, 0});
    h.take_moved(moved);
    EXPECT_TRUE(moved.empty()) << "nobody watched yet";

    h.watch_moves();
    b.set_local_scale({2, 2, 2});
    a.set_position({1, 0, 0});
    b.set_euler({0, 90, 0});
    c.set_parent(&a);
    h.take_moved(moved);
    // b changed twice but is listed once, in the place of its first change, ahead of a. c is there
    // for its new parent alone.
    EXPECT_EQ(moved, (std::vector<Object*>{&b, &a, &c}));
    // The vector still holds three pointers here and comes back empty, so take_moved replaces the
    // contents and does not add to them.
    h.take_moved(moved);
    EXPECT_TRUE(moved.empty());

    c.set_layer(c.layer());
    h.take_moved(moved);
    EXPECT_TRUE(moved.empty()) << "the same layer again is no change";
    c.set_layer(5);
    b.set_local_rotation(Quat{});
    h.destroy(b);
    h.frame();
    h.take_moved(moved);
    // b was freed after it was listed. Its place is kept and reads null, so whoever walks the list
    // has to check each entry.
    EXPECT_EQ(moved, (std::vector<Object*>{&c, nullptr}));
}

struct Looper : Component {
    int* ticks = nullptr;
    // Waits before it counts, so the frame that starts the routine adds no tick: three frames give
    // two. ticks must point at a live int before the routine resumes.
    Routine loop() {
        for (;;) {
            co_await next_frame();
            ++*ticks;
        }
    }
    void start() override { start_routine(loop()); }
};

using Scenes = test::CodeScenes;

TEST(Host, SceneLoadDestroysTheOldSceneWithItsRoutinesExceptSurvivors) {
    Host h;
    Scenes scenes;
    int scene_ticks = 0, survivor_ticks = 0;
    // CodeScenes stores functions that return void, so the returned list is dropped. It finds the
    // scene's objects by comparing the host's roots before and after the call.
    scenes.scenes["A"] = [&](Host& host) {
        Object& o = host.create_unawake("inA");
        // Set while the object is still unawake, before start can launch the loop that writes
        // through the pointer.
        o.add_component<Looper>().ticks = &scene_ticks;
        Object& s = host.create_unawake("keeper");
        s.add_component<Looper>().ticks = &survivor_ticks;
        return std::vector<Object*>{&o, &s};
    };
    scenes.scenes["B"] = [&](Host& host) {
        return std::vector<Object*>{&host.create_unawake("inB")};
    };
    h.set_scene_source(&scenes);
    h.set_build_list({"A", "B"});
    h.load_scene_now("A");
    h.dont_destroy_on_load(*h.find_path("/keeper"));
    h.run_frames(3);
    EXPECT_EQ(h.scheduler().live_count(), 2u);
    // The number is a place in the build list, counted from zero, so 1 is B.
    h.load_scene(1);
    h.run_frames(3);
    EXPECT_EQ(h.active_scene(), "B");
    EXPECT_EQ(h.find_path("/inA"), nullptr);
    ASSERT_NE(h.find_path("/keeper"), nullptr);
    EXPECT_NE(h.find_path("/inB"), nullptr);
    // Two routines were live before the load. The one on inA ended with its object, and the
    // keeper's runs on.
    EXPECT_EQ(h.scheduler().live_count(), 1u);
    EXPECT_EQ(scene_ticks, 2);  // started on frame 1, ticking from frame 2
    // Two ticks from the first three frames and three from the frames after the load: the routine
    // goes on where it was and does not start again.
    EXPECT_EQ(survivor_ticks, 5);
    // Survivors come first in lookups and roots.
    EXPECT_EQ(h.roots().front()->name(), "keeper");
}

TEST(Host, UnknownScenesLogAnErrorAndLeaveTheSceneRunning) {
    Host h;
    Scenes scenes;
    scenes.scenes["A"] = [](Host& host) { return std::vector<Object*>{&host.create_unawake("a")}; };
    h.set_scene_source(&scenes);
    // Broken is in the build list but has no function in scenes, so it passes the list check and
    // fails later, when prepare returns null with an error.
    h.set_build_list({"A", "Broken"});
    h.load_scene_now("A");
    h.load_scene("Nowhere");
    h.load_scene(7);
    h.load_scene("Broken");  // in the list, but its file does not load
    h.frame();
    EXPECT_EQ(h.active_scene(), "A");
    EXPECT_NE(h.find_path("/a"), nullptr);
    // Each of the three refused loads leaves one error line, in the order of the calls. The assert
    // guards the indexing below.
    ASSERT_EQ(h.log().lines().size(), 3u);
    EXPECT_EQ(h.log().lines()[0].text, "scene \"Nowhere\" is not in the build's scene list");
    EXPECT_EQ(h.log().lines()[1].text, "scene index 7 is not in the build's scene list");
    EXPECT_NE(h.log().lines()[2].text.find("Broken"), std::string::npos);
    for (auto& l : h.log().lines())
        EXPECT_EQ(l.level, LogLevel::Error);
}

TEST(Clock, SceneTimeRestartsAtEachSceneLoad) {
    Host h;
    Scenes scenes;
    scenes.scenes["A"] = [](Host& host) { return std::vector<Object*>{&host.create_unawake("a")}; };
    scenes.scenes["B"] = [](Host& host) { return std::vector<Object*>{&host.create_unawake("b")}; };
    h.set_scene_source(&scenes);
    h.set_build_list({"A", "B"});
    h.load_scene_now("A");
    h.run_frames(30);
    // 30 frames of 1/60 second make 0.5.
    EXPECT_NEAR(h.scene_time(), 0.5, 1e-9);
    h.load_scene("B");
    h.frame();  // B is built at the start of this frame, then the clock moves one step
    EXPECT_NEAR(h.scene_time(), 1.0 / 60, 1e-9);
    EXPECT_NEAR(h.time(), 31.0 / 60, 1e-9);
    h.set_time_scale(0);
    h.run_frames(10);  // game time stands still, and so does the scene's
    EXPECT_NEAR(h.scene_time(), 1.0 / 60, 1e-9);
}

TEST(Clock, SmoothDeltaFollowsTheFrameDelta) {
    Host fixed;
    fixed.run_frames(3);
    EXPECT_DOUBLE_EQ(fixed.smooth_delta(), 1.0 / 60);
    fixed.set_time_scale(0.5f);
    fixed.frame();
    // With the fixed step there is no averaging: the first frame at half scale already gives
    // 0.5/60.
    EXPECT_DOUBLE_EQ(fixed.smooth_delta(), 0.5 / 60);

    Host paused;
    paused.set_time_scale(0);
    // Passing a delta makes this a measured frame, but at scale 0 the smooth value is still zero.
    paused.frame(0.02);
    EXPECT_EQ(paused.smooth_delta(), 0);

    // Measured frames: the first takes its delta, a spike moves the average a tenth of the way.
    Host real;
    real.frame(0.016);
    EXPECT_DOUBLE_EQ(real.smooth_delta(), 0.016);
    real.frame(0.116);
    // 0.016 + (0.116 - 0.016) / 10 = 0.026.
    EXPECT_NEAR(real.smooth_delta(), 0.026, 1e-12);
    real.set_time_scale(0);
    real.frame(0.016);
    EXPECT_EQ(real.smooth_delta(), 0);
    real.set_time_scale(1);
    // Averaging on from the paused zero would give 0.002 here, a tenth of the way to 0.02.
    real.frame(0.02);  // after a pause it starts again from the frame's own delta
    EXPECT_DOUBLE_EQ(real.smooth_delta(), 0.02);
}

TEST(Host, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Host h;
    Scenes scenes;
    scenes.scenes["A"] = [](Host& host) { return std::vector<Object*>{&host.create_unawake("a")}; };
    scenes.scenes["B"] = [](Host& host) { return std::vector<Object*>{&host.create_unawake("b")}; };
    h.set_scene_source(&scenes);
    h.set_build_list({"A", "B"});
    h.load_scene_now("A");
    auto op = h.load_scene_async("B");
    // Has to be cleared before any frame runs, or the load could finish and switch scenes by
    // itself.
    op->allow_scene_activation = false;
    h.run_frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(h.active_scene(), "A");
    // The load was only waiting for this flag, so a single frame now completes it and makes B
    // active.
    op->allow_scene_activation = true;
    h.frame();
    EXPECT_TRUE(op->is_done());
    EXPECT_EQ(h.active_scene(), "B");
    EXPECT_EQ(h.active_scene_index(), 1);
}

TEST(Host, FindFirstSkipsDisabledAndInactive) {
    Host h;
    std::vector<std::string> log;
    Object& a = h.create_object("a");
    Object& b = h.create_object("b");
    Object& c = h.create_object("c");
    journal(a, log).set_enabled(false);
    journal(b, log);
    journal(c, log);
    b.set_active(false);
    // a is passed over because its component is disabled, b because its object is inactive.
    EXPECT_EQ(&h.find_first<Journal>()->object(), &c);
    b.set_active(true);
    // Once active again, b is found before c, which was made after it.
    EXPECT_EQ(&h.find_first<Journal>()->object(), &b);
}

TEST(Math, EulerAppliesZThenXThenYAndReadsBack) {
    struct Case {
        Vec3 euler;
    };
    const Case cases[] = {
        {{0, 90, 0}}, {{30, 0, 0}}, {{10, 20, 30}}, {{350, 45, 180}}, {{0, 0, 270}}};
    for (const Case& c : cases) {
        Quat q = from_euler(c.euler);
        // In a quaternion product the rightmost factor turns the vector first, so this spells out
        // z, then x, then y.
        Quat manual = angle_axis(c.euler.y, Vec3::up()) * angle_axis(c.euler.x, Vec3::right()) *
                      angle_axis(c.euler.z, Vec3::forward());
        EXPECT_NEAR(angle_between(q, manual), 0, 1e-3);
        // Different angles can describe one rotation, so the angles read back are turned into a
        // rotation again and compared as such.
        Vec3 back = to_euler(q);
        EXPECT_NEAR(angle_between(from_euler(back), q), 0, 1e-2);
    }
    // Yaw 90 turns forward (z) to the right (x).
    Vec3 f = from_euler({0, 90, 0}) * Vec3::forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    Vec3 e = to_euler(look_rotation({1, 0, 0}));
    EXPECT_NEAR(e.y, 90, 1e-3);
    Quat half = slerp(Quat::identity(), from_euler({0, 90, 0}), 0.5f);
    EXPECT_NEAR(to_euler(half).y, 45, 1e-3);
}

TEST(Math, WorldTransformsThroughParents) {
    Host h;
    Object& p = h.create_object("p");
    p.set_local_position({10, 0, 0});
    p.set_local_euler({0, 90, 0});
    p.set_local_scale({2, 2, 2});
    Object& c = h.create_object("c", &p);
    c.set_local_position({0, 0, 1});
    Vec3 w = c.position();
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its yaw of 90 turns that to (2, 0, 0),
    // and its position brings x to 12.
    EXPECT_NEAR(w.x, 12, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Sets a world position under a turned and scaled parent, so the local position must be worked
    // back through that parent for the read below to agree.
    c.set_position({0, 5, 0});
    EXPECT_NEAR(c.position().y, 5, 1e-4);
    EXPECT_NEAR(c.position().x, 0, 1e-4);
}

TEST(Random, RangesIncludeWhatTheySay) {
    Random r(7);
    bool saw_lo = false, saw_hi = false;
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(0, 3);
        // The whole number range leaves out its upper end, while range_inclusive must reach it, as
        // saw_hi checks. The fixed seed makes each run draw the same numbers.
        EXPECT_TRUE(v >= 0 && v < 3);
        int w = r.range_inclusive(0, 2);
        saw_lo |= w == 0;
        saw_hi |= w == 2;
        float f = r.range(1.f, 2.f);
        EXPECT_TRUE(f >= 1.f && f <= 2.f);
    }
    EXPECT_TRUE(saw_lo && saw_hi);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.value(), b.value());
}

}  // namespace
}  // namespace gw
