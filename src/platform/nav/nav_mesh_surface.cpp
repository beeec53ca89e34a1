/*
 * Copies the twelve bake settings of a surface to and from NavBakeSettings, publishes them for
 * reflection, and tells the NavMeshService when its mesh is out of date. settings() and
 * set_settings() run over the same list of member pairs, so both directions cover the same fields.
 * Nothing is built here: mark_dirty() only raises a flag, which the service acts on when the mesh
 * is next needed.
 */
#include "platform/nav/nav_mesh_surface.hpp"

#include <cassert>

#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

// The one list of the twelve settings beside their NavBakeSettings members, for both directions.
template <class Self, class F>
void NavMeshSurface::each_setting(Self& self, F&& f) {
    // `.value` reaches the float inside each limited member. Self is const when called from
    // settings() and non-const from set_settings(), so the lambda gets a const float& to read or a
    // float& to write. A setting left out here would keep its default in settings() and be ignored
    // by set_settings().
    f(self.cell_size_.value, &NavBakeSettings::cell_size);
    f(self.cell_height_.value, &NavBakeSettings::cell_height);
    f(self.agent_radius_.value, &NavBakeSettings::agent_radius);
    f(self.agent_height_.value, &NavBakeSettings::agent_height);
    f(self.agent_max_climb_.value, &NavBakeSettings::agent_max_climb);
    f(self.agent_max_slope_.value, &NavBakeSettings::agent_max_slope);
    f(self.min_region_size_.value, &NavBakeSettings::min_region_size);
    f(self.merge_region_size_.value, &NavBakeSettings::merge_region_size);
    f(self.max_edge_length_.value, &NavBakeSettings::max_edge_length);
    f(self.max_edge_error_.value, &NavBakeSettings::max_edge_error);
    f(self.detail_sample_distance_.value, &NavBakeSettings::detail_sample_distance);
    f(self.detail_sample_max_error_.value, &NavBakeSettings::detail_sample_max_error);
}

NavBakeSettings NavMeshSurface::settings() const {
    NavBakeSettings s;
    each_setting(*this,
                 [&](const float& mine, float NavBakeSettings::*theirs) { s.*theirs = mine; });
    return s;
}

void NavMeshSurface::set_settings(const NavBakeSettings& s) {
    // The values are written straight into `.value`, so this check of the whole set stands in for
    // one per member.
    assert(s.validate().empty());
    each_setting(*this, [&](float& mine, float NavBakeSettings::*theirs) { mine = s.*theirs; });
    mark_mesh_dirty();
}

void NavMeshSurface::mark_mesh_dirty() {
    // A surface that is not active can skip the mark, because on_enable() marks the mesh whatever
    // changed meanwhile.
    if (is_active_and_enabled()) host().service<NavMeshService>().mark_dirty();
}

void NavMeshSurface::on_enable() {
    host().service<NavMeshService>().mark_dirty();
}
void NavMeshSurface::on_disable() {
    // Goes to the service directly, so the mark does not depend on what is_active_and_enabled()
    // returns during this callback.
    host().service<NavMeshService>().mark_dirty();
}

void NavMeshSurface::reflect(TypeBuilder<NavMeshSurface>& t) {
    // A list separate from each_setting(): a new setting needs an entry in both.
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
