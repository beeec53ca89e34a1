// Steps every enabled animator and timeline once per frame, at FramePhase::Animation (the last
// part of step 6), by the frame's game time: with the time scale at 0 nothing advances and no
// event fires. Animators go first, then timelines, each in the order they were enabled.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/host/host.hpp"

namespace gw {

class Animator;
class Timeline;

// True when normalised time `t` lies in (lo, hi], or [lo, hi] with include_lo: the window one
// step sweeps, shared by animators and timelines so an event on a step's edge fires once.
inline bool time_passed(double t, double lo, double hi, bool include_lo) {
    return (t > lo || (include_lo && t >= lo)) && t <= hi;
}

class AnimationService : public Service {
  public:
    // The receivers' list has room for a typical object's components from the start, so that
    // the first event of a run (a zombie's first attack) allocates nothing.
    explicit AnimationService(Host& host) : host_(host) { receivers_.reserve(16); }
    void step(FramePhase phase) override;

    // Enabled animators and timelines (those stepped each frame).
    std::size_t animator_count() const { return animators_.size() - animator_holes_; }
    std::size_t timeline_count() const { return timelines_.size() - timeline_holes_; }

    // Components of `o`, snapshotted as handles so that an event may add or remove components
    // while it runs. Valid until the next call.
    const std::vector<Ref<Component>>& receivers_of(const Object& o);

  private:
    friend class Animator;
    friend class Timeline;

    template <class T>
    void add_to(T& item, std::vector<T*>& list);
    template <class T>
    void remove_from(T& item, std::vector<T*>& list, std::size_t& holes);
    template <class T>
    static void compact(std::vector<T*>& list, std::size_t& holes);

    void add(Animator& a);
    void remove(Animator& a);
    void add(Timeline& t);
    void remove(Timeline& t);

    Host& host_;
    std::vector<Animator*> animators_;
    std::vector<Timeline*> timelines_;
    std::size_t animator_holes_ = 0;
    std::size_t timeline_holes_ = 0;
    bool stepping_ = false;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace gw
