// The bake settings of the scene's navigation mesh: voxel size and the agent the mesh is carved
// for. A scene has one; every enabled NavMeshGeometry of the scene goes into its mesh, which the
// NavMeshService builds (or reads from its cache) once the scene has loaded.
#pragma once

#include "platform/nav/nav_build.hpp"
#include "platform/nav/nav_limits.hpp"

namespace gw {

class NavMeshSurface : public Component {
  public:
    NavBakeSettings settings() const;
    // [Limits: as NavBakeSettings::validate] Takes effect at the next build (changing them marks
    // the mesh for a rebuild). Asserts on values out of limits.
    void set_settings(const NavBakeSettings& s);

    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<NavMeshSurface>& t);

  private:
    void mark_mesh_dirty();
    template <class Self, class F>
    static void each_setting(Self& self, F&& f);

    Positive cell_size_{0.2f};
    Positive cell_height_{0.1f};
    NonNegative agent_radius_{0.5f};
    Positive agent_height_{2.f};
    NonNegative agent_max_climb_{0.4f};
    NavLimited<0, 90> agent_max_slope_{45.f};
    NonNegative min_region_size_{8.f};
    NonNegative merge_region_size_{20.f};
    NonNegative max_edge_length_{12.f};
    NonNegative max_edge_error_{1.3f};
    NonNegative detail_sample_distance_{6.f};
    NonNegative detail_sample_max_error_{1.f};
};

}  // namespace gw
