/*
 * Turns each start request into a record in one list and updates its target frame by frame until
 * it lands. The public starters all go through add(), which validates the settings, stamps the
 * start time and appends the record. step() then works out a weight from the record's own clock,
 * and apply() writes the mix of start and end values. Cancelling just marks a record as done;
 * removal waits for the end of step() or for a scene unload outside it. Ids rise along the list,
 * which find() depends on.
 */
#include "platform/tween/tween_service.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

constexpr double kTolerance = Scheduler::kTolerance;

// Exact at both ends, so a finished tween sits on its target to the last bit.
float mix(float a, float b, float w) {
    if (w == 0.f) return a;
    // The formula alone can miss b through rounding: with a = 1e8 and b = 1, b - a rounds to -1e8
    // and the sum is 0.
    if (w == 1.f) return b;
    return a + (b - a) * w;
}

}  // namespace

const char* check(const TweenDef& def) {
    // Written as a negated >= so that NaN, which fails every comparison, is rejected along with
    // negative values; isfinite() then catches infinity.
    if (!(def.seconds >= 0) || !std::isfinite(def.seconds))
        return "seconds must be a finite number, 0 or more";
    if (!(def.delay >= 0) || !std::isfinite(def.delay))
        return "delay must be a finite number, 0 or more";
    return nullptr;
}

TweenService::TweenService(Host& host) : host_(host) {}

TweenHandle TweenService::scale(Object& target, const Vec3& to, TweenDef def) {
    return add(Channel::Scale, target, nullptr, to, std::move(def));
}

TweenHandle TweenService::move_x(ScreenRect& target, float x, TweenDef def) {
    // The element's object goes in beside the element itself, so cancel_all() and count() can
    // match moves and scales by the same object. The unused components stay 0 and apply() does not
    // read them.
    return add(Channel::AnchoredX, target.object(), &target, {x, 0, 0}, std::move(def));
}

TweenHandle TweenService::move_y(ScreenRect& target, float y, TweenDef def) {
    return add(Channel::AnchoredY, target.object(), &target, {0, y, 0}, std::move(def));
}

TweenHandle TweenService::move(ScreenRect& target, const Vec2& to, TweenDef def) {
    return add(Channel::Anchored, target.object(), &target, {to.x, to.y, 0}, std::move(def));
}

TweenHandle TweenService::add(Channel channel, Object& object, ScreenRect* rect, const Vec3& to,
                              TweenDef&& def) {
    // Runs before an id is taken or the target is touched, so a rejected call leaves no trace but
    // the log line.
    if (const char* problem = check(def)) {
        host_.log().error(std::string("tween on '") + object.path() + "' not started: " + problem);
        return {};
    }
    Tween t;
    t.id = next_id_++;
    t.channel = channel;
    t.object = Ref<Object>(&object);
    t.rect = Ref<ScreenRect>(rect);
    t.to = to;
    t.unscaled = def.unscaled_time;
    // step() must read the same clock as this, or the elapsed time would mix two time bases.
    t.start = t.unscaled ? host_.clock().unscaled_time : host_.clock().time;
    t.seconds = def.seconds;
    t.delay = def.delay;
    t.easing = def.easing;
    // Kept apart from the reference so that step() can tell an owner that has died since from one
    // that was never given.
    t.has_owner = def.owner.valid();
    t.owner = def.owner;
    t.on_complete = std::move(def.on_complete);
    if (t.delay <= kTolerance) {
        t.begun = true;
        // The start value has to be read before apply() below, which mixes from it.
        t.from = current(t);
        // Lands at once; it stays listed so that it is also this frame's last writer and its
        // on_complete runs in the Tweens phase like every other.
        if (t.seconds <= kTolerance) apply(t, ease_end(t.easing));
    }
    // Appending with a freshly raised id keeps the list sorted for the binary search in find().
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

// A move needs both its object and its screen element, since either may be destroyed; a scale
// needs just the object. current() and apply() follow these references unchecked, so step() asks
// here first.
bool TweenService::target_alive(const Tween& t) const {
    const Object* o = t.object.get();
    if (!o || o->destroyed()) return false;
    if (t.channel == Channel::Scale) return true;
    const ScreenRect* r = t.rect.get();
    return r && !r->destroyed();
}

Vec3 TweenService::current(const Tween& t) const {
    if (t.channel == Channel::Scale) return t.object->local_scale();
    const Vec2& p = t.rect->anchored_position();
    return {p.x, p.y, 0};
}

void TweenService::apply(Tween& t, float w) {
    switch (t.channel) {
        case Channel::Scale:
            t.object->set_local_scale(
                {mix(t.from.x, t.to.x, w), mix(t.from.y, t.to.y, w), mix(t.from.z, t.to.z, w)});
            break;
        case Channel::AnchoredX:
            // Writes x alone, so a move_y() running on the same element keeps its own progress.
            t.rect->set_anchored_x(mix(t.from.x, t.to.x, w));
            break;
        case Channel::AnchoredY:
            t.rect->set_anchored_y(mix(t.from.y, t.to.y, w));
            break;
        case Channel::Anchored:
            t.rect->set_anchored_position({mix(t.from.x, t.to.x, w), mix(t.from.y, t.to.y, w)});
            break;
    }
}

void TweenService::step(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const Clock& clock = host_.clock();
    stepping_ = true;
    // By index and re-fetched: an on_complete may start tweens (which land in this same pass,
    // at weight 0) and so grow the list.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // This reference dies if the list grows, so nothing may use it once on_complete has been
        // called.
        Tween& t = tweens_[i];
        if (t.done) continue;
        if (!target_alive(t)) {
            t.done = true;
            continue;
        }
        double now = t.unscaled ? clock.unscaled_time : clock.time;
        // Negative while the delay lasts. With start 2.0, delay 0.25 and seconds 0.5, time 2.2
        // gives -0.05 and is skipped, 2.3 gives 0.05 and so a progress of 0.1, and 2.75 lands.
        double elapsed = now - t.start - t.delay;
        if (elapsed < -kTolerance) continue;  // still in its delay
        if (!t.begun) {
            t.begun = true;
            t.from = current(t);
        }
        // The tolerance lets a tween land on its due frame even when summed frame times fall a
        // hair short. It also means that the division below is reached just with seconds above 0.
        bool finished = elapsed >= t.seconds - kTolerance;
        float w = finished ? ease_end(t.easing)
                           : ease(t.easing, static_cast<float>(std::max(elapsed, 0.0) / t.seconds));
        apply(t, w);
        if (!finished) continue;
        // Set before the callback, so that inside it running() is already false for this tween and
        // cancelling its handle does nothing.
        t.done = true;
        if (!t.on_complete || (t.has_owner && !t.owner.valid())) continue;
        // Moved out of the record because the callback may start a tween, and the list's
        // reallocation would otherwise destroy the function while it runs.
        std::function<void()> done = std::move(t.on_complete);
        host_.guard("tween on_complete", [&] { done(); });
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

void TweenService::on_scene_unloaded() {
    // Erasing here would shift the records under step()'s index. Dead targets left behind are
    // caught by step() itself.
    if (stepping_) return;
    std::erase_if(tweens_, [this](const Tween& t) { return t.done || !target_alive(t); });
}

// Gives null for a finished or cancelled record still in the list as well as for an erased one.
// The pointer holds until the list next changes size.
TweenService::Tween* TweenService::find(TweenHandle h) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), h.id,
                               [](const Tween& t, uint64_t id) { return t.id < id; });
    return it != tweens_.end() && it->id == h.id && !it->done ? &*it : nullptr;
}

const TweenService::Tween* TweenService::find(TweenHandle h) const {
    return const_cast<TweenService*>(this)->find(h);
}

void TweenService::cancel(TweenHandle h) {
    if (h.empty()) return;
    if (Tween* t = find(h)) {
        t->done = true;
        // Frees whatever the callback captured now, rather than when the record is erased.
        t->on_complete = nullptr;
    }
}

void TweenService::cancel_all(const Object& target) {
    for (Tween& t : tweens_)
        if (!t.done && t.object.get() == &target) {
            t.done = true;
            t.on_complete = nullptr;
        }
}

bool TweenService::running(TweenHandle h) const {
    if (h.empty()) return false;
    const Tween* t = find(h);
    // A destroyed target is not marked done until the next step(), so it is tested here too.
    return t && target_alive(*t);
}

std::size_t TweenService::count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [this](const Tween& t) { return !t.done && target_alive(t); }));
}

std::size_t TweenService::count(const Object& target) const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(),
        [&](const Tween& t) { return !t.done && t.object.get() == &target && target_alive(t); }));
}

}  // namespace gw
