#include "platform/fps/aim_assist.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/host/object.hpp"
#include "platform/physics/collider.hpp"

namespace gw {

namespace {

constexpr float kDegrees = 57.29578f;
// Characters a shot considers at most (the level has a few dozen zombies at its busiest).
constexpr std::size_t kMaxCandidates = 64;

// Angle in degrees between two directions; with `flat` only their headings count (the
// terminal cannot look up or down, so there the cone covers any height).
float angle_between(Vec3 a, Vec3 b, bool flat) {
    if (flat) a.y = b.y = 0;
    const float la = length(a), lb = length(b);
    if (la < 1e-6f || lb < 1e-6f) return 180.f;
    const float c = std::clamp(dot(a, b) / (la * lb), -1.f, 1.f);
    return std::acos(c) * kDegrees;
}

bool hits_live(const FpsHooks& hooks, std::span<const RaycastHit> hits) {
    for (const RaycastHit& h : hits)
        if (const Object* o = h.object.get();
            o && o->layer() == kDamageableLayer && hooks.aim_target(*o) != AimTarget::None)
            return true;
    return false;
}

}  // namespace

bool assist_aim(Host& host, const Vec3& origin, Vec3& direction, float range,
                std::span<const RaycastHit> hits) {
    const FpsHooks& hooks = fps_hooks(host);
    const AimAssistSettings& s = hooks.aim_assist;
    if (!s.on || s.cone_degrees <= 0 || hooks.aim_target_checks.empty()) return false;
    if (hits_live(hooks, hits)) return false;

    PhysicsWorld& physics = host.service<PhysicsWorld>();
    std::array<Collider*, kMaxCandidates> near{};
    const std::size_t n = physics.overlap_sphere(origin, range, near, 1u << kDamageableLayer);
    // The body closest to the aim within the cone, that the shot can reach.
    for (;;) {
        float best = s.cone_degrees;
        std::size_t pick = n;
        Vec3 pick_dir;
        for (std::size_t i = 0; i < n; ++i) {
            Collider* c = near[i];
            if (!c) continue;
            const Object& o = c->object();
            if (hooks.aim_target(o) != AimTarget::Body) continue;
            const Vec3 to = o.transform_point(c->center) - origin;
            if (length(to) < 1e-3f || length(to) > range) continue;
            const float a = angle_between(direction, to, s.cover_height);
            if (a <= best) {
                best = a;
                pick = i;
                pick_dir = normalized(to);
            }
        }
        if (pick == n) return false;
        std::array<RaycastHit, kMaxShotHits> seen;
        const std::size_t m = trace_shot(physics, origin, pick_dir, range, seen);
        if (hits_live(hooks, std::span<const RaycastHit>(seen.data(), m))) {
            direction = pick_dir;
            return true;
        }
        near[pick] = nullptr;  // behind cover: try the next one
    }
}

}  // namespace gw
