// Geometry that goes into the scene's navigation mesh: a box or a triangle mesh in the object's
// local space, placed by the object's world transform when the mesh is built. Walkable geometry
// is floor (where its slope allows); the rest only blocks, so an obstacle's top is never walked.
#pragma once

#include <vector>

#include "platform/nav/nav_build.hpp"
#include "platform/nav/nav_limits.hpp"

namespace gw {

enum class NavShape { Box, Mesh };

// Triangles in the object's local space: three indices into `vertices` per triangle.
struct NavTriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    static void reflect(TypeBuilder<NavTriangleMesh>& t);
};

// Reads the record, then rejects a triangle list that is not whole triangles or that points
// past the vertices.
template <>
struct Codec<NavTriangleMesh> {
    static void read(const Json& j, NavTriangleMesh& v, ReadContext& cx);
    static Json write(const NavTriangleMesh& v, const WriteContext& cx);
    static void remap(NavTriangleMesh&, const RemapContext&) {}
};

class NavMeshGeometry : public Component {
  public:
    NavShape shape() const { return shape_; }
    bool walkable() const { return walkable_; }
    // For geometry made in code. Each marks the mesh for a rebuild.
    // [Limits: 0 <= size.x, size.y, size.z]
    void set_box(const Vec3& center, const Vec3& size);
    // [Limits: triangles.size() % 3 == 0, every index < vertices.size()]
    void set_mesh(NavTriangleMesh mesh);
    void set_walkable(bool on);

    // Appends this geometry's triangles in world space.
    void append_to(NavTriangles& out) const;

    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<NavMeshGeometry>& t);

  private:
    void mark_mesh_dirty();

    NavShape shape_ = NavShape::Box;
    Vec3 center_{};
    Extent3 size_{};
    NavTriangleMesh mesh_;
    bool walkable_ = true;
};

}  // namespace gw
