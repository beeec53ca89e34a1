// The weapon hit test of the first-person framework: one ray from the view along the aim, up to
// the weapon's range. It reports every collider on the ray that is not a trigger volume, nearest
// first, and stops at the first one that is not on the damageable layer (13): a wall or a box
// stops the shot, a character does not. The player's own layer is never hit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/fps/fps_hooks.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

// Layers a shot can meet: all but the player's own.
inline constexpr uint32_t kShotMask = ~(1u << kPlayerLayer);
// Hits one shot reports at most (the nearest ones).
inline constexpr std::size_t kMaxShotHits = 32;

// The hits a shot from `origin` along `direction` (need not be unit length) reports within
// `range` metres, written nearest first into `out`: every non-trigger collider up to and
// including the first one whose object is not on layer 13. Returns how many were written (at
// most out.size()). Valid at any time; no heap allocation once the physics world warmed up.
// [Limits: 0 <= range]
std::size_t trace_shot(PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
                       float range, std::span<RaycastHit> out, uint32_t layer_mask = kShotMask);

// What the framework does with each reported hit, in order: its own impact work (nothing more
// than the caller's bookkeeping in this stand-in), then, when the hit object is on layer 13 and
// still there, every registered weapon hit check in order with (object, damage, hit point).
// Returns how many hits ran the checks.
int apply_shot_hits(Host& host, std::span<const RaycastHit> hits, int damage);

}  // namespace gw
