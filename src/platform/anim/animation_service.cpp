/*
 * Keeps the animators and timelines to step and advances them by the frame's delta time. Each item
 * stores its own slot, so removal needs no search: it blanks the slot and counts a hole, which the
 * next step closes before it walks the lists.
 */
#include "platform/anim/animation_service.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/timeline.hpp"

namespace gw {

template <class T>
void AnimationService::add_to(T& item, std::vector<T*>& list) {
    if (item.service_) return;
    item.service_ = this;
    item.service_slot_ = list.size();
    list.push_back(&item);
}

template <class T>
void AnimationService::remove_from(T& item, std::vector<T*>& list, std::size_t& holes) {
    if (item.service_ != this) return;
    // A hole, not an erase: the list may be walked right now (an event disabling an animator).
    list[item.service_slot_] = nullptr;
    // Makes a second remove do nothing, as when a destructor follows a disable.
    item.service_ = nullptr;
    ++holes;
}

template <class T>
void AnimationService::compact(std::vector<T*>& list, std::size_t& holes) {
    if (holes == 0) return;
    std::size_t out = 0;
    for (T* item : list) {
        if (!item) continue;
        // In [A, null, C], C moves from slot 2 to 1; with a stale slot a later remove would blank
        // the wrong entry.
        item->service_slot_ = out;
        list[out++] = item;
    }
    list.resize(out);
    holes = 0;
}

void AnimationService::add(Animator& a) {
    add_to(a, animators_);
}
void AnimationService::remove(Animator& a) {
    remove_from(a, animators_, animator_holes_);
}
void AnimationService::add(Timeline& t) {
    add_to(t, timelines_);
}
void AnimationService::remove(Timeline& t) {
    remove_from(t, timelines_, timeline_holes_);
}

void AnimationService::step(FramePhase phase) {
    // stepping_ turns away a nested step, which would compact the lists under the outer walk.
    if (phase != FramePhase::Animation || stepping_) return;
    compact(animators_, animator_holes_);
    compact(timelines_, timeline_holes_);
    const double dt = host_.delta_time();
    if (!(dt > 0)) return;  // time scale 0: everything stands still
    stepping_ = true;
    // Items enabled during the walk start stepping next frame.
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]) a->step(dt);
    // Counted after the animators ran, so a timeline their events enable steps in this same frame.
    for (std::size_t i = 0, n = timelines_.size(); i < n; ++i)
        if (Timeline* t = timelines_[i]) t->step(dt);
    stepping_ = false;
}

const std::vector<Ref<Component>>& AnimationService::receivers_of(const Object& o) {
    receivers_.clear();
    for (auto& c : o.components())
        receivers_.emplace_back(c.get());
    return receivers_;
}

}  // namespace gw
