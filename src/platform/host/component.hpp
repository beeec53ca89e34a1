// Base of every behaviour: belongs to one object, has an enabled flag, receives the hooks of the
// frame while it is enabled and its object is active in the hierarchy, and owns its routines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/handle.hpp"
#include "platform/host/routine.hpp"

namespace gw {

class Host;
class Object;
class Collider;

// Whether a lookup finds components that are marked to go at the end of the frame.
enum class Lookup { Live, EvenIfGoing };

class Component : public Tracked {
  public:
    Component() = default;
    // Copies carry the settings, never the bookkeeping: a clone is a new, unstarted component.
    Component(const Component& o) : Tracked(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // --- hooks (all optional) ---
    virtual void on_enable() {}
    virtual void start() {}
    // The base versions only note that the component has no such hook, so the frame skips it.
    virtual void update();
    virtual void after_update();
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_rect_resized() {}

    Object& object() const { return *object_; }
    Host& host() const;

    bool enabled() const { return enabled_; }
    // Switching it fires on_enable / on_disable as the effective state changes; disabling ends
    // every routine of this component.
    void set_enabled(bool on);
    // Enabled and its object active in the hierarchy: the hooks run.
    bool is_active_and_enabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroy_pending_; }

    // --- routines ---
    // Runs `r` at once up to its first wait.
    RoutineId start_routine(Routine r);
    RoutineId start_routine(std::string name, Routine r);
    void stop_routine(std::string_view name);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    std::size_t routine_count() const { return routines_.size(); }
    // Calls `fn` after `seconds` of game time (next frame when <= 0), unless this component is
    // disabled or destroyed first.
    RoutineId call_after(double seconds, std::function<void()> fn);

  private:
    friend class Host;
    friend class Object;
    friend class Scheduler;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool notified_enabled_ = false;  // the state last told to the hooks
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_pending_ = false;
    bool in_order_ = false;
    bool wants_update_ = true;
    bool wants_after_update_ = true;
    std::vector<RoutineId> routines_;
};

}  // namespace gw
