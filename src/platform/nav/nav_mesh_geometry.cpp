/*
 * Turns an object's box or triangle mesh into world-space triangles for the navigation build, and
 * tells NavMeshService when they may have changed. Setters and enable or disable only mark the
 * mesh dirty; the shape is read when append_to is called. The codec and set_mesh both require
 * whole triangles with indices inside the vertex list, and append_to relies on that, passing
 * indices on unchecked.
 */
#include "platform/nav/nav_mesh_geometry.hpp"

#include <cassert>

#include "platform/host/object.hpp"
#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

void NavTriangleMesh::reflect(TypeBuilder<NavTriangleMesh>& t) {
    t.field("vertices", &NavTriangleMesh::vertices, "corner points in the object's local space")
        .field("triangles", &NavTriangleMesh::triangles,
               "three indices into vertices per triangle; on a floor triangle (a, b, c), "
               "(b - a) x (c - a) points up");
}

void Codec<NavTriangleMesh>::read(const Json& j, NavTriangleMesh& v, ReadContext& cx) {
    // The whole record is read first, because indices can only be judged once the vertices are
    // known.
    read_record(record_info(typeid(NavTriangleMesh), cx.registry), &v, j, cx);
    if (v.triangles.size() % 3 != 0)
        cx.at("triangles")
            .fail("holds " + std::to_string(v.triangles.size()) +
                  " indices; a triangle takes three");
    for (std::size_t i = 0; i < v.triangles.size(); ++i) {
        int idx = v.triangles[i];
        // With 4 vertices, 0 to 3 pass and 4 fails, reported at its own position in the list.
        if (idx < 0 || static_cast<std::size_t>(idx) >= v.vertices.size())
            cx.at("triangles")
                .at(i)
                .fail("index " + std::to_string(idx) + " is not a vertex (" +
                      std::to_string(v.vertices.size()) + " vertices)");
    }
}

Json Codec<NavTriangleMesh>::write(const NavTriangleMesh& v, const WriteContext& cx) {
    return write_record(record_info(typeid(NavTriangleMesh), cx.registry), &v, cx);
}

void NavMeshGeometry::set_box(const Vec3& center, const Vec3& size) {
    assert(size.x >= 0 && size.y >= 0 && size.z >= 0);
    // mesh_ is left in place; shape_ alone decides which of the two append_to uses.
    shape_ = NavShape::Box;
    center_ = center;
    size_.value = size;
    mark_mesh_dirty();
}

void NavMeshGeometry::set_mesh(NavTriangleMesh mesh) {
    assert(mesh.triangles.size() % 3 == 0);
    // These checks must come before the move below, which takes the contents out of `mesh`.
    for ([[maybe_unused]] int i : mesh.triangles)
        assert(i >= 0 && static_cast<std::size_t>(i) < mesh.vertices.size());
    shape_ = NavShape::Mesh;
    mesh_ = std::move(mesh);
    mark_mesh_dirty();
}

void NavMeshGeometry::set_walkable(bool on) {
    walkable_ = on;
    mark_mesh_dirty();
}

void NavMeshGeometry::append_to(NavTriangles& out) const {
    const Object& o = object();
    // A negative scale mirrors the geometry; its triangles would then turn their tops
    // downwards unless wound the other way.
    const Vec3 s = o.lossy_scale();
    // An odd number of negative axes mirrors, an even number is only a rotation: (-1, 1, 1) gives
    // -1 and flips, (-1, -1, 1) gives 1 and does not. A zero scale counts as not mirrored.
    const bool mirrored = s.x * s.y * s.z < 0;
    if (shape_ == NavShape::Box) {
        Vec3 c[8];
        box_corners(center_, size_.value, c);
        for (Vec3& p : c)
            p = o.transform_point(p);
        out.add_box(c, walkable_, mirrored);
        return;
    }
    // `out` may already hold other geometry, so local indices are shifted by the count before this
    // mesh's vertices go in: with 8 present, index 2 becomes 10.
    const int base = static_cast<int>(out.vertex_count());
    for (const Vec3& v : mesh_.vertices)
        out.add_vertex(o.transform_point(v));
    // Written as i + 2 < size because size() - 2 would wrap around on an empty list.
    for (std::size_t i = 0; i + 2 < mesh_.triangles.size(); i += 3) {
        const int a = base + mesh_.triangles[i];
        const int b = base + mesh_.triangles[i + 1];
        const int c = base + mesh_.triangles[i + 2];
        // Swapping b and c negates (b - a) x (c - a), which undoes the flip from the mirrored
        // transform.
        if (mirrored)
            out.add_triangle(a, c, b, walkable_);
        else
            out.add_triangle(a, b, c, walkable_);
    }
}

void NavMeshGeometry::mark_mesh_dirty() {
    // A change made while disabled is not lost, since on_enable marks the mesh dirty when the
    // component comes back.
    if (is_active_and_enabled()) host().service<NavMeshService>().mark_dirty();
}

void NavMeshGeometry::on_enable() {
    host().service<NavMeshService>().mark_dirty();
}
void NavMeshGeometry::on_disable() {
    // Marked without asking is_active_and_enabled(), so removing the geometry does not depend on
    // what that reports during the switch-off.
    host().service<NavMeshService>().mark_dirty();
}

// The box and mesh fields are both registered whatever the shape, so the unused one is kept
// alongside.
void NavMeshGeometry::reflect(TypeBuilder<NavMeshGeometry>& t) {
    t.field("shape", &NavMeshGeometry::shape_, "Box (center and size) or Mesh (mesh)")
        .field("center", &NavMeshGeometry::center_, "centre of the box in the object's space")
        .field("size", &NavMeshGeometry::size_,
               "size of the box along x, y and z in the object's space, none negative")
        .field("mesh", &NavMeshGeometry::mesh_, "the triangles of a Mesh shape")
        .field("walkable", &NavMeshGeometry::walkable_,
               "floor the agents walk on; false for an obstacle that only blocks");
}

}  // namespace gw
