#include "platform/fps/weapon_hit_test.hpp"

#include "platform/host/object.hpp"

namespace gw {

std::size_t trace_shot(PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
                       float range, std::span<RaycastHit> out, uint32_t layer_mask) {
    if (out.empty()) return 0;
    const std::size_t n =
        physics.raycast_all(origin, direction, range, out, layer_mask, QueryTriggers::Ignore);
    for (std::size_t i = 0; i < n; ++i) {
        const Object* o = out[i].object.get();
        // Anything that is not a character stops the shot; it is still reported (impact).
        if (!o || o->layer() != kDamageableLayer) return i + 1;
    }
    return n;
}

int apply_shot_hits(Host& host, std::span<const RaycastHit> hits, int damage) {
    const FpsHooks& hooks = fps_hooks(host);
    int checked = 0;
    for (const RaycastHit& h : hits) {
        // An earlier check may have destroyed what this hit met.
        Object* o = h.object.get();
        if (!o || o->destroyed() || o->layer() != kDamageableLayer) continue;
        hooks.run_weapon_hit_checks(*o, damage, h.point);
        ++checked;
    }
    return checked;
}

}  // namespace gw
