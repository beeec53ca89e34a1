/*
 * Holds the bake parameters as reflected fields and tells the host's NavMeshService when the mesh
 * built from them is out of date. Values come in through set_settings() or the bindings made in
 * reflect(), and settings() gathers them into one NavBakeSettings. Nothing is baked here: a change
 * ends in mark_dirty() on the service. Enabling and disabling call the service directly, while a
 * settings change goes through mark_mesh_dirty(), which first asks whether the component is
 * active.
 */
#include "platform/nav/nav_mesh_surface.hpp"

#include <cassert>

#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

// Returns plain copies, so later changes to the surface don't reach settings already handed out. A
// new bake parameter needs a line here, in set_settings() and in reflect().
NavBakeSettings NavMeshSurface::settings() const {
    return {.cell_size = cell_size_.value,
            .cell_height = cell_height_.value,
            .agent_radius = agent_radius_.value,
            .agent_height = agent_height_.value,
            .agent_max_climb = agent_max_climb_.value,
            .agent_max_slope = agent_max_slope_.value,
            .min_region_size = min_region_size_.value,
            .merge_region_size = merge_region_size_.value,
            .max_edge_length = max_edge_length_.value,
            .max_edge_error = max_edge_error_.value,
            .detail_sample_distance = detail_sample_distance_.value,
            .detail_sample_max_error = detail_sample_max_error_.value};
}

void NavMeshSurface::set_settings(const NavBakeSettings& s) {
    // Callers must pass settings for which validate() returns nothing. The check comes before the
    // first write, so a failed assert leaves the old values whole.
    assert(s.validate().empty());
    cell_size_.value = s.cell_size;
    cell_height_.value = s.cell_height;
    agent_radius_.value = s.agent_radius;
    agent_height_.value = s.agent_height;
    agent_max_climb_.value = s.agent_max_climb;
    agent_max_slope_.value = s.agent_max_slope;
    min_region_size_.value = s.min_region_size;
    merge_region_size_.value = s.merge_region_size;
    max_edge_length_.value = s.max_edge_length;
    max_edge_error_.value = s.max_edge_error;
    detail_sample_distance_.value = s.detail_sample_distance;
    detail_sample_max_error_.value = s.detail_sample_max_error;
    mark_mesh_dirty();
}

void NavMeshSurface::mark_mesh_dirty() {
    // An inactive surface skips the call: its new values stay in the fields, and on_enable() marks
    // the mesh later.
    if (is_active_and_enabled()) host().service<NavMeshService>().mark_dirty();
}

void NavMeshSurface::on_enable() {
    host().service<NavMeshService>().mark_dirty();
}
void NavMeshSurface::on_disable() {
    host().service<NavMeshService>().mark_dirty();
}

void NavMeshSurface::reflect(TypeBuilder<NavMeshSurface>& t) {
    t.field("cellSize", &NavMeshSurface::cell_size_,
            "voxel size across (x and z), metres; smaller follows walls closer but builds slower")
        .field("cellHeight", &NavMeshSurface::cell_height_, "voxel size up (y), metres")
        .field("agentRadius", &NavMeshSurface::agent_radius_,
               "radius of the agent the mesh is carved for: walls are kept this far away, metres")
        .field("agentHeight", &NavMeshSurface::agent_height_,
               "headroom the agent needs; lower overhangs are not walkable, metres")
        .field("agentMaxClimb", &NavMeshSurface::agent_max_climb_,
               "highest step the agent walks up or down, metres")
        .field("agentMaxSlope", &NavMeshSurface::agent_max_slope_,
               "steepest walkable slope, degrees (0 to 90)")
        .field("minRegionSize", &NavMeshSurface::min_region_size_,
               "walkable islands smaller than this many cells squared are dropped")
        .field("mergeRegionSize", &NavMeshSurface::merge_region_size_,
               "regions smaller than this many cells squared merge into their neighbours")
        .field("maxEdgeLength", &NavMeshSurface::max_edge_length_,
               "longest polygon edge along a border, metres (0: no limit)")
        .field("maxEdgeError", &NavMeshSurface::max_edge_error_,
               "how far a border may stray from the voxels, in cells")
        .field("detailSampleDistance", &NavMeshSurface::detail_sample_distance_,
               "height samples of the detail mesh every this many cells (below 0.9: none)")
        .field("detailSampleMaxError", &NavMeshSurface::detail_sample_max_error_,
               "height error the detail mesh allows, in cell heights");
}

}  // namespace gw
