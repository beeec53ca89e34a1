// Test fixture for navigation: a TestWorld with the nav types and a small arena: a 20 x 20 m
// floor, a wall across the middle (x = 0, z from -4 to 4, 1 m thick), a low walkable step at
// (6, 6) and a floor island at x = 30 that no path reaches.
#pragma once

#include <functional>
#include <string>

#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/nav/types.hpp"
#include "support/world.hpp"

namespace gw::test {

inline constexpr const char* kArena = R"([
  {"name": "Nav", "components": [{"type": "NavMeshSurface", "cellSize": 0.2, "cellHeight": 0.1,
     "agentRadius": 0.4, "agentHeight": 1.8, "agentMaxClimb": 0.4}]},
  {"name": "Floor", "position": [0, -0.05, 0],
   "components": [{"type": "NavMeshGeometry", "size": [20, 0.1, 20]}]},
  {"name": "Wall", "position": [0, 1, 0],
   "components": [{"type": "NavMeshGeometry", "size": [1, 2, 8], "walkable": false}]},
  {"name": "Step", "position": [6, 0.15, 6],
   "components": [{"type": "NavMeshGeometry", "size": [3, 0.3, 3]}]},
  {"name": "Island", "position": [30, -0.05, 0],
   "components": [{"type": "NavMeshGeometry", "size": [4, 0.1, 4]}]}
])";

struct NavWorld : TestWorld {
    NavWorld() : TestWorld(register_nav_types) {}

    NavMeshService& nav() { return host.service<NavMeshService>(); }

    // An agent of the zombies' size at `p`; `extra` adds or overrides agent fields.
    NavMeshAgent& spawn(const std::string& name, const Vec3& p, Json extra = Json::object()) {
        Json agent = {{"type", "NavMeshAgent"},
                      {"speed", 2},
                      {"acceleration", 8},
                      {"radius", 0.4},
                      {"height", 1.8}};
        for (auto& [k, v] : extra.items())
            agent[k] = v;
        load(Json::array(
            {{{"name", name}, {"position", {p.x, p.y, p.z}}, {"components", {agent}}}}));
        return get<NavMeshAgent>("/" + name);
    }

    // Runs frames until `done` holds (checked after each frame); false after `max_frames`.
    bool run_until(const std::function<bool()>& done, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            host.frame();
            if (done()) return true;
        }
        return false;
    }
};

// A line of the log contains `text`.
inline bool logged(const Log& log, std::string_view text) {
    for (const LogLine& l : log.lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

inline float flat_distance(const Vec3& a, const Vec3& b) {
    return length(Vec3{a.x - b.x, 0, a.z - b.z});
}

}  // namespace gw::test
