/*
 * Links a component to its host: the enabled flag, the opt-out from frame hooks and the routines
 * all pass through here to the host or its scheduler. Routines start only on an active, enabled
 * component, and stopping by name or all at once works from the ids in routines_.
 */
#include "platform/host/component.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {

// Takes fn by value so the coroutine frame owns it through the wait; a reference could outlive the
// caller's callable.
Routine delayed_call(double secs, std::function<void()> fn) {
    co_await seconds(secs);
    fn();
}

}  // namespace

Host& Component::host() const {
    return object_->host();
}

// Clearing the flag removes nothing yet: the host drops the component from its update list at the
// end of the frame, after it has finished walking it.
void Component::update() {
    wants_update_ = false;
    if (object_) host().hooks_changed_ = true;
}

void Component::after_update() {
    wants_after_update_ = false;
    if (object_) host().hooks_changed_ = true;
}

void Component::set_enabled(bool on) {
    enabled_ = on;
    if (object_) host().refresh(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ && object_->awake_ && object_->active_in_hierarchy_;
}

RoutineId Component::start_routine(Routine r) {
    return start_routine(std::string(), std::move(r));
}

RoutineId Component::start_routine(std::string name, Routine r) {
    if (!is_active_and_enabled() || destroy_pending_) {
        host().log().warning("routine " + name + " not started: its component is inactive");
        return {};
    }
    return host().scheduler().start(this, std::move(r), std::move(name));
}

void Component::stop_routine(std::string_view name) {
    Scheduler& s = host().scheduler();
    // Walks a copy, so changes to routines_ while routines stop cannot upset the loop.
    std::vector<RoutineId> copy = routines_;
    for (RoutineId id : copy) {
        // Names are kept by the scheduler; compare through it.
        if (s.alive(id) && s.name_of(id) == name) s.stop(id);
    }
}

void Component::stop_routine(RoutineId id) {
    host().scheduler().stop(id);
}

void Component::stop_all_routines() {
    if (routines_.empty()) return;
    Scheduler& s = host().scheduler();
    std::vector<RoutineId> copy = routines_;
    for (RoutineId id : copy)
        s.stop(id);
}

RoutineId Component::call_after(double secs, std::function<void()> fn) {
    return start_routine("call_after", delayed_call(secs, std::move(fn)));
}

}  // namespace gw
