// The arena's walkable floor and its blocking boxes as navigation geometry, with the arena's bake
// settings, built in code on a host of a benchmark's own (the raw-library sides bake from it too).
#pragma once

#include "arena_workload.hpp"
#include "platform/host/host.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "raw_crowd.hpp"

namespace gw {

inline void add_arena_navmesh(Host& host, const ArenaInputs& in) {
    host.create_object("Nav").add_component<NavMeshSurface>().set_settings(in.bake);
    Object& floor = host.create_object("Floor");
    floor.set_position({(in.floor_min.x + in.floor_max.x) / 2, in.floor_min.y - 0.05f,
                        (in.floor_min.z + in.floor_max.z) / 2});
    floor.add_component<NavMeshGeometry>().set_box(
        {}, {in.floor_max.x - in.floor_min.x, 0.1f, in.floor_max.z - in.floor_min.z});
    for (const ArenaBox& b : in.boxes) {
        Object& o = host.create_object("Box");
        o.set_position(b.centre);
        auto& g = o.add_component<NavMeshGeometry>();
        g.set_box({}, b.half_extents * 2.f);
        g.set_walkable(false);
    }
}

// A raw crowd on the arena's mesh with room for `zombies` agents, each given the parameters the
// game's service gives the workload's zombie.
inline void start_arena_crowd(RawCrowd& crowd, const ArenaInputs& in, int zombies) {
    add_arena_navmesh(crowd.host, in);
    crowd.start(zombies, [&](NavMeshAgent& settings) {
        settings.set_speed(in.speed);
        settings.set_acceleration(in.acceleration);
        settings.set_radius(in.radius);
        settings.set_height(in.height);
    });
}

}  // namespace gw
