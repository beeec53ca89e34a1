// Static level geometry: floors, walls, ramps and props as a triangle mesh and / or a set of
// boxes, all in the object's local space. Read when the collider is enabled and when its
// object's scale changes; code that edits `mesh` or `boxes` afterwards calls rebuild().
#pragma once

#include <vector>

#include "platform/physics/collider.hpp"

namespace gw {

// Triangles over a vertex list: indices in threes, each 0 <= index < vertices.size().
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
};

// One box of level geometry, placed in the collider's local space.
struct LevelBox {
    Vec3 center;
    ColliderSize size{1, 1, 1};
    Quat rotation;
    static void reflect(TypeBuilder<LevelBox>& t);
};

class MeshCollider : public Collider {
  public:
    TriangleMesh mesh;
    std::vector<LevelBox> boxes;

    // After changing `mesh` or `boxes` from code: the shape is rebuilt at the next sync.
    void rebuild() {
        ++revision_;
        settings_changed();
    }

    ShapeKey shape_key() const override;
    std::unique_ptr<Collider> copy_settings() const override;
    static void reflect(TypeBuilder<MeshCollider>& t);

  private:
    uint64_t revision_ = 0;
};

// {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...]}, checked as a whole: a
// triangle list that is not in threes or names a missing vertex does not load.
template <>
struct Codec<TriangleMesh> {
    static void read(const Json& j, TriangleMesh& v, ReadContext& cx);
    static Json write(const TriangleMesh& v, const WriteContext& cx);
    static void remap(TriangleMesh&, const RemapContext&) {}
};

}  // namespace gw
