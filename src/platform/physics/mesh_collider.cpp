/*
 * Reads and writes triangle meshes as JSON and describes mesh colliders to the physics world.
 * Reading checks the vertices, then the triangle list against them, before the result reaches the
 * caller's mesh. The shape key holds a revision counter in place of the geometry, so edits made in
 * code show up only after rebuild().
 */
#include "platform/physics/mesh_collider.hpp"

namespace gw {

void Codec<TriangleMesh>::read(const Json& j, TriangleMesh& v, ReadContext& cx) {
    if (!j.is_object()) cx.fail(std::string("expected a mesh record, got ") + json_kind(j));
    TriangleMesh out;
    for (auto& [key, value] : j.items()) {
        ReadContext sub = cx.at(key);
        if (key == "vertices") {
            Codec<std::vector<Vec3>>::read(value, out.vertices, sub);
            for (std::size_t i = 0; i < out.vertices.size(); ++i) {
                const Vec3& p = out.vertices[i];
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    sub.at(i).fail("a vertex must be finite");
            }
        } else if (key == "triangles") {
            Codec<std::vector<int>>::read(value, out.triangles, sub);
        } else {
            sub.fail("unknown field '" + key + "' of TriangleMesh (vertices, triangles)");
        }
    }
    // Checked after the loop because the two fields may come in either order, and indices can only
    // be judged once the vertices are known. A field left out reads as an empty list.
    ReadContext tri = cx.at("triangles");
    if (out.triangles.size() % 3 != 0)
        tri.fail("the triangle list must hold indices in threes, got " +
                 std::to_string(out.triangles.size()));
    for (std::size_t i = 0; i < out.triangles.size(); ++i) {
        int index = out.triangles[i];
        // With 3 vertices, index 3 is refused as not in 0..2. The sign is tested first, since a
        // negative index would become huge as size_t. The message subtracts in a signed type, so
        // an empty vertex list prints 0..-1 instead of wrapping.
        if (index < 0 || static_cast<std::size_t>(index) >= out.vertices.size())
            tri.at(i).fail("vertex index " + std::to_string(index) + " is not in 0.." +
                           std::to_string(static_cast<long long>(out.vertices.size()) - 1));
    }
    v = std::move(out);
}

Json Codec<TriangleMesh>::write(const TriangleMesh& v, const WriteContext& cx) {
    return Json{{"vertices", Codec<std::vector<Vec3>>::write(v.vertices, cx)},
                {"triangles", Codec<std::vector<int>>::write(v.triangles, cx)}};
}

void LevelBox::reflect(TypeBuilder<LevelBox>& t) {
    t.field("center", &LevelBox::center, "centre in the collider's local space")
        .field("size", &LevelBox::size, "edge lengths [x, y, z]")
        .field("rotation", &LevelBox::rotation,
               "turn in the collider's local space, Euler degrees");
}

ShapeKey MeshCollider::shape_key() const {
    ShapeKey k;
    k.kind = ShapeKey::Kind::Mesh;
    k.center = center;
    // Stands for `mesh` and `boxes`, which are not compared themselves.
    k.revision = revision_;
    return k;
}

std::unique_ptr<Collider> MeshCollider::copy_settings() const {
    // Copies the whole vertex, triangle and box lists, so its cost grows with the mesh.
    return std::make_unique<MeshCollider>(*this);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>()
        .field("mesh", &MeshCollider::mesh,
               "triangle mesh in local space: {\"vertices\": [[x, y, z], ...], \"triangles\": "
               "[i0, i1, i2, ...]}")
        .field("boxes", &MeshCollider::boxes, "boxes of level geometry in local space");
}

}  // namespace gw
