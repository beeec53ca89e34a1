// The stuck-agent watchdog: an agent with somewhere to go that makes no progress for a while
// first plans its path again, and if that does not help either, is put back on the nearest
// point of the mesh and plans again. Stopped agents, agents that never stood on the mesh,
// agents of speed 0 and paused time are left alone. Each step logs a warning.
#pragma once

#include <span>
#include <string>

#include "platform/host/math.hpp"

namespace gw {

class Host;
class NavMeshAgent;
class NavMeshService;

struct NavWatchdogDef {
    bool enabled = true;
    float stuck_seconds = 3.f;     // [Limits: 0 <] game seconds without progress before a step
    float progress_metres = 0.5f;  // moving this far, or coming this much closer, is progress
    float arrival_metres = 0.5f;   // within this of the end there is nothing to watch
    float search_metres = 3.f;     // half extent of the box searched for a mesh point to warp to
};

// What the watchdog keeps of one agent (working state of the agent, never copied).
struct NavWatch {
    Vec3 ref_position;
    float ref_remaining = 0;
    double since = -1;  // game time of the last progress; -1: not watching
    int step = 0;       // 0 watching, 1 re-planned, 2 warped for this destination
    Vec3 destination;
    bool was_on_mesh = false;
    bool partial_logged = false;
};

class NavWatchdog {
  public:
    // Room for a warning from the start: writing one allocates nothing.
    NavWatchdog() { line_.reserve(128); }
    void configure(const NavWatchdogDef& def) { def_ = def; }
    const NavWatchdogDef& def() const { return def_; }
    // One look at every agent, after the crowd moved them (step 6 of the frame).
    void check(Host& host, NavMeshService& nav, std::span<NavMeshAgent* const> agents);
    int replans() const { return replans_; }
    int warps() const { return warps_; }

  private:
    void check_one(Host& host, NavMeshService& nav, NavMeshAgent& a, double now);
    void warn(Host& host, const NavMeshAgent& a, double stuck, const char* what);
    NavWatchdogDef def_;
    int replans_ = 0;
    int warps_ = 0;
    std::string line_;  // the warning being written, its storage kept from one to the next
};

}  // namespace gw
