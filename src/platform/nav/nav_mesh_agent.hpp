// A character that walks the navigation mesh: give it a destination and the NavMeshService's
// crowd steers it there around walls and other agents during FramePhase::Navigation, writing
// the object's position (and turning it towards where it walks). Zombies and NPCs move this way.
#pragma once

#include "platform/nav/nav_limits.hpp"
#include "platform/nav/nav_watchdog.hpp"

namespace gw {

class NavMeshService;

// What set_destination did with a destination.
enum class NavRequest {
    Searching,  // a path search starts; path_pending() holds until it ends (next Navigation step
                // at the earliest)
    Adjusted,   // close to the end of the current path: the path was stretched to it, no search
    Waiting,    // the agent is not on the mesh yet; it heads there once it is (path_pending())
    OffMesh,    // no mesh within the search extent of the destination: ignored, the agent keeps
                // what it was doing
    Inactive,   // the agent is disabled or its object inactive: ignored
};

enum class NavPathStatus {
    None,      // no path (none asked for, reset, or the search found nothing)
    Complete,  // the path ends at the destination
    Partial,   // the destination cannot be reached; the path ends at the nearest reachable point
};

class NavMeshAgent : public Component {
  public:
    NavMeshAgent() = default;
    // A copy takes the settings, never the crowd slot, the destination or the path.
    NavMeshAgent(const NavMeshAgent&) = default;
    ~NavMeshAgent() override;

    // --- settings (any time; a joined agent takes them at once) ---
    float speed() const { return speed_.value; }
    void set_speed(float metres_per_second);  // [Limits: 0 <= speed]
    float acceleration() const { return acceleration_.value; }
    void set_acceleration(float metres_per_second2);  // [Limits: 0 <= acceleration]
    float angular_speed() const { return angular_speed_.value; }
    void set_angular_speed(float degrees_per_second);  // [Limits: 0 <= angular_speed]
    float radius() const { return radius_.value; }
    void set_radius(float metres);  // [Limits: 0 < radius]
    float height() const { return height_.value; }
    void set_height(float metres);  // [Limits: 0 < height]
    // Slowing down over the last two radii before the end of the path. Off, the agent keeps its
    // speed up to the end (and overshoots a little, then comes back); patrols turn it off and
    // hand over the next point before they arrive.
    bool auto_braking() const { return auto_braking_; }
    void set_auto_braking(bool on);
    // Whether the crowd writes the object's position / turns the object towards its velocity
    // (at angular_speed).
    bool update_position() const { return update_position_; }
    void set_update_position(bool on) { update_position_ = on; }
    bool update_rotation() const { return update_rotation_; }
    void set_update_rotation(bool on) { update_rotation_ = on; }
    // Whether the stuck-agent watchdog looks after this agent (nav_watchdog.hpp).
    bool watchdog() const { return watchdog_; }
    void set_watchdog(bool on) { watchdog_ = on; }

    // --- movement ---
    // A stopped agent brakes to a standstill (at its acceleration) and keeps its destination and
    // path; clearing the flag walks on.
    bool is_stopped() const { return stopped_; }
    void set_stopped(bool on);
    // Sends the agent to `target` (world space; snapped to the mesh within the service's
    // placement extent). A target close to the end of the current path stretches the path
    // instead of searching again, so handing over a moving target every frame is cheap.
    NavRequest set_destination(const Vec3& target);
    // The last destination given (snapped to the mesh once accepted).
    const Vec3& destination() const { return destination_; }
    // Drops the destination and the path; the agent brakes to a standstill.
    void reset_path();
    // Moves the agent (and its object) to the mesh point nearest `position`, dropping its path.
    // False when no mesh is near it (then nothing moves).
    bool warp(const Vec3& position);

    // --- state (updated by each Navigation step; valid until the next one) ---
    // A search for the path to the last destination has not finished yet.
    bool path_pending() const { return path_pending_; }
    // The agent has a path to follow (kept while it is stopped and after it arrived; a new
    // destination keeps the old path until the new one is found).
    bool has_path() const { return has_path_; }
    NavPathStatus path_status() const;
    // Metres along the path from the agent to its end: 0 without a path. Exact within the next
    // four corners; beyond them the length to the fourth corner plus the straight line on to
    // the end (a lower bound). While a search is pending: the straight line to the destination.
    float remaining_distance() const { return remaining_; }
    const Vec3& velocity() const { return velocity_; }
    // The agent stands on the mesh and the crowd moves it. False while disabled, before the
    // scene's mesh exists, or when its object is too far from the mesh.
    bool is_on_nav_mesh() const { return crowd_index_ >= 0; }

    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<NavMeshAgent>& t);

  private:
    friend class NavMeshService;
    friend class NavWatchdog;

    // Settings.
    NonNegative speed_{3.5f};
    NonNegative acceleration_{8.f};
    NonNegative angular_speed_{120.f};
    Positive radius_{0.5f};
    Positive height_{2.f};
    bool auto_braking_ = true;
    bool update_position_ = true;
    bool update_rotation_ = true;
    bool stopped_ = false;
    bool watchdog_ = true;

    // Working state, mirrored from the crowd by the service.
    Fresh<Vec3> destination_;
    Fresh<Vec3> velocity_;
    Fresh<float> remaining_;
    Fresh<bool> path_pending_;
    Fresh<bool> has_path_;
    Fresh<bool> partial_;

    // The service's bookkeeping.
    Fresh<NavMeshService*> service_;
    Fresh<int, -1> list_index_;     // in the service's agent list; -1: not registered
    Fresh<int, -1> crowd_index_;    // slot in the crowd; -1: not on the mesh
    Fresh<bool> has_destination_;   // a destination is to be walked to
    Fresh<bool> braking_released_;  // auto-braking off: the end of this path was reached once
    Fresh<Vec3> searched_target_;   // target of the last full search
    Fresh<Vec3> written_position_;  // where the crowd last put the object
    Fresh<NavWatch> watch_;         // the watchdog's look at this agent
};

}  // namespace gw
