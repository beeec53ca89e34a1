/*
 * Merges an object's enabled colliders into one world-space axis-aligned box and turns the
 * player's view to the middle of that box. aim_player_at finds the player and its mouse-look
 * first, then takes the point from aim_point_of, which passes each collider to add_collider to
 * grow a shared Bounds according to its shape. Nothing is kept between calls, so a target that
 * moves has to be aimed at again.
 */
#include "platform/fps/aim.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fps/fps_player.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/host/object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

namespace {

struct Bounds {
    // The corners start inverted so that the first point replaces both: after add({1, 2, 3}) lo
    // and hi are both {1, 2, 3}.
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max()};
    Vec3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max()};
    bool empty = true;
    void add(const Vec3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        empty = false;
    }
    void add_sphere(const Vec3& c, float r) {
        add(c - Vec3{r, r, r});
        add(c + Vec3{r, r, r});
    }
    // With nothing added, lo and hi cancel out to the world origin, which looks like a real point,
    // so test empty first.
    Vec3 centre() const { return (lo + hi) * 0.5f; }
};

float max_abs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

void add_box(Bounds& b, const Object& o, const Vec3& centre, const Vec3& size,
             const Quat& turn = Quat::identity()) {
    // The three low bits of i pick the side on x, y and z: i = 5 (binary 101) gives +x, -y, +z.
    // All eight corners are needed because rotation can put any of them at an extreme of the world
    // box.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                          (i & 4 ? 0.5f : -0.5f) * size.z};
        b.add(o.transform_point(centre + turn * corner));
    }
}

void add_collider(Bounds& b, const Object& o, const Collider& c) {
    const Vec3 s = o.lossy_scale();
    if (const auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
        // Under uneven scale the sphere takes the largest axis: radius 0.5 at scale {1, -3, 2}
        // becomes 1.5.
        b.add_sphere(o.transform_point(sp->center), sp->radius * max_abs(s));
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int axis = static_cast<int>(cap->direction);
        const float along = axis == 0   ? std::fabs(s.x)
                            : axis == 1 ? std::fabs(s.y)
                                        : std::fabs(s.z);
        const float across = axis == 0   ? std::max(std::fabs(s.y), std::fabs(s.z))
                             : axis == 1 ? std::max(std::fabs(s.x), std::fabs(s.z))
                                         : std::max(std::fabs(s.x), std::fabs(s.y));
        const float r = cap->radius * across;
        // The height includes both round ends, so each end sphere sits half the height minus one
        // radius from the middle: height 2 and radius 0.5 at scale 1 give 0.5. A capsule shorter
        // than its diameter gives 0 and becomes a single sphere.
        const float half = std::max(cap->height * along * 0.5f - r, 0.f);
        Vec3 dir{};
        (axis == 0 ? dir.x : axis == 1 ? dir.y : dir.z) = 1.f;
        const Vec3 mid = o.transform_point(cap->center);
        // The scale is already in half, so the axis is only rotated here.
        const Vec3 d = normalized(o.rotation() * dir) * half;
        b.add_sphere(mid + d, r);
        b.add_sphere(mid - d, r);
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        add_box(b, o, box->center, box->size);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        for (const Vec3& v : mesh->mesh.vertices)
            b.add(o.transform_point(mesh->center + v));
        for (const LevelBox& lb : mesh->boxes)
            add_box(b, o, mesh->center + lb.center, lb.size, normalized(lb.rotation));
    } else {
        b.add(o.transform_point(c.center));
    }
}

}  // namespace

Vec3 aim_point_of(const Object& target) {
    Bounds b;
    for (const auto& c : target.components()) {
        const auto* col = dynamic_cast<const Collider*>(c.get());
        if (col && !col->destroyed() && col->enabled()) add_collider(b, target, *col);
    }
    return b.empty ? target.position() : b.centre();
}

std::string aim_player_at(Host& host, Object& target) {
    FPSPlayer* player = nullptr;
    for (Component* c : host.components())
        if (auto* p = dynamic_cast<FPSPlayer*>(c); p && !p->destroyed()) {
            player = p;
            break;
        }
    if (!player) return "aim_at needs a player: no FPSPlayer in the scene";
    MouseLook* look = player->mouse_look();
    if (!look) return "aim_at: the player '" + player->object().path() + "' has no MouseLook";
    look->aim_at(aim_point_of(target));
    return {};
}

}  // namespace gw
