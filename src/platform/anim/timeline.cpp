/*
 * Reads a timeline's length and timed calls, then moves a playhead along and fires the calls whose
 * times it passes. Reading checks the data and sorts the events, an order that firing relies on.
 * While enabled, the component is registered with the AnimationService, which steps it; play,
 * pause, stop and set_time only change the state the next step starts from. A fired call may
 * itself stop, restart or disable the timeline, so a serial number tells the running step that its
 * range is out of date.
 */
#include "platform/anim/timeline.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_service.hpp"
#include "platform/host/host.hpp"

namespace gw {

void TimelineEvent::reflect(TypeBuilder<TimelineEvent>& t) {
    t.field("time", &TimelineEvent::time, "seconds from the start of the timeline")
        .field("calls", &TimelineEvent::calls, "operations called then: [{target, op, args}]");
}

void TimelineAsset::reflect(TypeBuilder<TimelineAsset>& t) {
    t.field("duration", &TimelineAsset::duration, "authored length in seconds, > 0")
        .field("events", &TimelineAsset::events, "calls at set times");
}

void Codec<TimelineAsset>::read(const Json& j, TimelineAsset& v, ReadContext& cx) {
    read_record(record_info(typeid(TimelineAsset), cx.registry), &v, j, cx);
    auto number = [](float f) {
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9)
            return std::to_string(static_cast<long long>(f));
        return float_json(f).dump();
    };
    // Written as a negated test so that NaN fails as well.
    if (!(v.duration > 0))
        cx.at("duration")
            .fail("duration must be greater than 0 seconds, got " + number(v.duration));
    for (std::size_t i = 0; i < v.events.size(); ++i) {
        const TimelineEvent& e = v.events[i];
        ReadContext at = cx.at("events").at(i);
        if (!(e.time >= 0 && e.time <= v.duration))
            at.at("time").fail("an event's time must be from 0 to the duration (" +
                               number(v.duration) + " s), got " + number(e.time));
        if (e.calls.empty()) at.at("calls").fail("an event needs at least one call");
    }
    // fire() stops at the first event beyond its range, so it needs this order. The checks come
    // first because their error paths use the index in the file.
    std::stable_sort(
        v.events.begin(), v.events.end(),
        [](const TimelineEvent& a, const TimelineEvent& b) { return a.time < b.time; });
}

void Timeline::reflect(TypeBuilder<Timeline>& t) {
    t.field("timeline", &Timeline::timeline, "the authored length and its events")
        .field("playOnAwake", &Timeline::play_on_awake, "play whenever it becomes enabled")
        .field("wrapMode", &Timeline::wrap_mode, "at the end: None (stop), Hold or Loop")
        .state("time", &Timeline::time_, "playhead, seconds")
        .state("state", &Timeline::state_, "Stopped, Playing or Paused")
        .op("Play", &Timeline::op_play)
        .op("Pause", &Timeline::op_pause)
        .op("Stop", &Timeline::op_stop);
}

Timeline::~Timeline() {
    if (service_) service_->remove(*this);
}

void Timeline::on_enable() {
    host().service<AnimationService>().add(*this);
    if (play_on_awake) play();
}

void Timeline::on_disable() {
    if (service_) service_->remove(*this);
    stop();
}

// Resuming from a pause leaves from_start_ and the serial alone, so an event call that pauses and
// resumes does not cut fire() short.
void Timeline::play() {
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Stopped) {
        from_start_ = true;
        ++serial_;
    }
    state_ = PlayState::Playing;
}

void Timeline::pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void Timeline::stop() {
    state_ = PlayState::Stopped;
    time_ = 0;
    from_start_ = true;
    ++serial_;
}

// A value that is not finite becomes 0. With from_start_ set, an event exactly at the new time
// fires on the next step.
void Timeline::set_time(double t) {
    time_ = std::isfinite(t) ? std::clamp(t, 0.0, static_cast<double>(timeline.duration)) : 0;
    from_start_ = true;
    ++serial_;
}

namespace {
// A looping timeline crosses its end at most this often in one step; beyond that the frame is
// so long that replaying every pass would only stall the game.
constexpr int kMaxPasses = 1000;
}  // namespace

bool Timeline::fire(double lo, double hi, bool include_lo) {
    const uint32_t serial = serial_;
    for (const TimelineEvent& e : timeline.events) {
        if (e.time > hi) break;
        if (!time_passed(e.time, lo, hi, include_lo)) continue;
        invoke_all(e.calls, host(), "timeline event");
        // A call that stops and at once plays again leaves the state Playing; the changed serial
        // still shows that this range no longer applies.
        if (serial != serial_ || !is_active_and_enabled()) return false;
        if (state_ == PlayState::Paused) {
            // The events after this one are still due once it resumes.
            time_ = e.time;
            return false;
        }
    }
    return true;
}

void Timeline::step(double dt) {
    if (state_ != PlayState::Playing || !(dt > 0)) return;
    const double d = timeline.duration;
    double lo = time_;
    double hi = time_ + dt;
    bool include_lo = from_start_;
    from_start_ = false;
    // With a duration of 2, the playhead at 1.5 and dt 1, a looping timeline fires (1.5, 2], then
    // [0, 0.5], and ends at 0.5.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        time_ = std::min(hi, d);
        if (!fire(lo, time_, include_lo)) return;
        if (hi < d) return;
        switch (wrap_mode) {
            case DirectorWrapMode::None:
                stop();
                return;
            case DirectorWrapMode::Hold:
                // The state stays Playing with the playhead at the end, so later steps cover an
                // empty range.
                return;
            case DirectorWrapMode::Loop:
                hi -= d;
                lo = 0;
                include_lo = true;
                break;
        }
    }
    // Reached only after kMaxPasses loops: what is left of the step moves the playhead without
    // firing events.
    time_ = std::fmod(hi, d);
}

}  // namespace gw
