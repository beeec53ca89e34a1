// The timeline player of a cutscene: an authored length and a list of events at set times, each a
// list of named-operation calls ({target, op, args}). play() runs it in game time (standing still
// while the time scale is 0) and each event's calls run when the playhead passes its time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/data/refs.hpp"
#include "platform/host/component.hpp"

namespace gw {

class AnimationService;

enum class PlayState { Stopped, Playing, Paused };

// What happens at the end: None stops (back to time 0), Hold stays on the last moment,
// Loop starts over (the events fire again on every pass).
enum class DirectorWrapMode { None, Hold, Loop };

struct TimelineEvent {
    float time = 0;  // seconds from the start [Limits: 0 <= time <= duration]
    Bindings calls;  // run in order, each guarded

    static void reflect(TypeBuilder<TimelineEvent>& t);
};

struct TimelineAsset {
    float duration = 1;                 // seconds [Limits: 0 < duration]
    std::vector<TimelineEvent> events;  // sorted by time once read (equal times: file order)

    static void reflect(TypeBuilder<TimelineAsset>& t);
};

// Read as a record, then checked: a duration <= 0, an event time outside 0..duration or an event
// without calls fails the load.
template <>
struct Codec<TimelineAsset> {
    static void read(const Json& j, TimelineAsset& v, ReadContext& cx);
    static Json write(const TimelineAsset& v, const WriteContext& cx) {
        return write_record(record_info(typeid(TimelineAsset), cx.registry), &v, cx);
    }
    static void remap(TimelineAsset& v, const RemapContext& m) {
        remap_record(record_info(typeid(TimelineAsset), m.registry), &v, m);
    }
};

class Timeline : public Component {
  public:
    // --- settings ---
    TimelineAsset timeline;
    bool play_on_awake = true;  // play() whenever it becomes enabled
    DirectorWrapMode wrap_mode = DirectorWrapMode::None;

    Timeline() = default;
    Timeline(const Timeline&) = default;
    ~Timeline() override;
    static void reflect(TypeBuilder<Timeline>& t);

    void on_enable() override;
    // Disabling stops it (time back to 0).
    void on_disable() override;

    // Stopped: starts at time 0 (events at 0 fire on the first step). Paused: resumes. Playing:
    // goes on. While the component is disabled it only takes effect once it is enabled.
    void play();
    void pause();
    // Back to time 0, no event fires.
    void stop();
    // Moves the playhead without firing the events passed over. [Limits: 0 <= t <= duration]
    void set_time(double t);
    double time() const { return time_; }
    PlayState state() const { return state_; }
    double duration() const { return timeline.duration; }

    // Advances by `dt` seconds of game time (the AnimationService calls it).
    void step(double dt);

  private:
    friend class AnimationService;

    // Fires events with times in (lo, hi] ([lo, hi] with include_lo). False when a call stopped,
    // restarted or disabled this timeline.
    bool fire(double lo, double hi, bool include_lo);
    void op_play() { play(); }
    void op_pause() { pause(); }
    void op_stop() { stop(); }

    Fresh<double> time_;
    Fresh<PlayState, PlayState::Stopped> state_;
    Fresh<bool, true> from_start_;  // events at the current time are still due
    Fresh<uint32_t> serial_;        // changes on play from the start, stop and set_time

    Fresh<AnimationService*> service_;
    Fresh<std::size_t> service_slot_;
};

}  // namespace gw
