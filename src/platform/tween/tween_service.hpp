// Tweens: an object's scale, or a screen element's anchored x, y or both, eased from where it
// is to a target over a time, stepped once a frame at FramePhase::Tweens (after the routines).
// One per host: host.service<TweenService>().
//
// Rules every caller can rely on:
// - Time is game time (scaled; a time scale of 0 holds every tween) unless `unscaled_time`.
// - A tween started at game time T with `seconds` S (and no delay) is at weight 0 in the frame
//   it starts, and sits exactly on its end value in the first frame at which S seconds have
//   passed: at 60 fps, a 0.5 s tween started on frame N lands on frame N + 30, as a routine's
//   seconds(0.5) started there would resume. S = 0 lands at once, in the call itself.
// - The start value is read when the tween begins: at the call, or when its delay has passed.
// - A tween runs whether or not its target is active in the hierarchy. It ends early only when
//   its target is destroyed (then without on_complete) or when cancelled.
// - Several tweens on one target all run, in the order they were started; the last writer of a
//   frame wins. A new tween never cancels an older one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/tween/easing.hpp"
#include "platform/ui/screen_rect.hpp"

namespace gw {

// Names one tween; {} names none. Stays safe to use after the tween ended.
struct TweenHandle {
    uint64_t id = 0;
    bool empty() const { return id == 0; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

// How a tween runs. Checked when it starts.
struct TweenDef {
    double seconds = 0;              // [Limits: 0 <= seconds] 0: lands at once
    Easing easing = Easing::linear;  // no easing given: linear
    double delay = 0;                // [Limits: 0 <= delay] seconds before it begins
    bool unscaled_time = false;      // run on the unscaled clock (goes on while paused)
    // Called in the Tweens phase of the frame the tween lands in (not when cancelled or when its
    // target was destroyed). It may start and cancel tweens.
    std::function<void()> on_complete{};
    // When given, on_complete is skipped once this component is destroyed, so a callback that
    // captures its component never runs on a dead one.
    Ref<Component> owner{};
};

// Null when `def` is usable, else what is wrong with it.
const char* check(const TweenDef& def);

class TweenService : public Service {
  public:
    explicit TweenService(Host& host);

    // --- starting (valid at any time, inside or outside the frame) ---
    // Each returns an empty handle, logs an error and changes nothing when check(def) fails.
    // The target's local scale, to `to`.
    TweenHandle scale(Object& target, const Vec3& to, TweenDef def);
    // The anchored position: x only, y only, or both.
    TweenHandle move_x(ScreenRect& target, float x, TweenDef def);
    TweenHandle move_y(ScreenRect& target, float y, TweenDef def);
    TweenHandle move(ScreenRect& target, const Vec2& to, TweenDef def);

    // --- ending ---
    // Ends it where it is, without on_complete. An ended or empty handle is ignored.
    void cancel(TweenHandle h);
    // Every tween of `target`: its scale and its screen element's moves.
    void cancel_all(const Object& target);

    // --- queries ---
    // True from the start until the tween lands, is cancelled or loses its target.
    bool running(TweenHandle h) const;
    std::size_t count() const;
    std::size_t count(const Object& target) const;

    void step(FramePhase phase) override;
    void on_scene_unloaded() override;

  private:
    enum class Channel : uint8_t { Scale, AnchoredX, AnchoredY, Anchored };
    struct Tween {
        uint64_t id = 0;
        Channel channel = Channel::Scale;
        Ref<Object> object;    // the target object (for moves: the screen element's object)
        Ref<ScreenRect> rect;  // moves only
        Vec3 from, to;         // moves use x and y
        double start = 0;      // clock time of the call
        double seconds = 0, delay = 0;
        Easing easing = Easing::linear;
        bool unscaled = false;
        bool begun = false;
        bool done = false;
        bool has_owner = false;
        Ref<Component> owner;
        std::function<void()> on_complete;
    };

    TweenHandle add(Channel channel, Object& object, ScreenRect* rect, const Vec3& to,
                    TweenDef&& def);
    bool target_alive(const Tween& t) const;
    Vec3 current(const Tween& t) const;
    void apply(Tween& t, float w);
    Tween* find(TweenHandle h);
    const Tween* find(TweenHandle h) const;

    Host& host_;
    // In start order; ids rise with it, so a handle is found by binary search.
    std::vector<Tween> tweens_;
    uint64_t next_id_ = 1;
    // Set while step() walks the list by index, so nothing else may shorten it meanwhile.
    bool stepping_ = false;
};

}  // namespace gw
