// The framework's aim assist, as shooters on phones have it: a shot that would hit no live
// target but passes within a small cone of one goes to that target's body centre instead. A
// shot that already hits a live target (a head shot included) is left alone, and a target
// behind a wall is never chosen. Which objects are live targets the game says through the
// target checks in FpsHooks; the weapon hit checks then run unchanged on what the shot hits.
#pragma once

#include <span>

#include "platform/host/math.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

class Host;

// When the assist takes the shot, writes the new direction (unit length) into `direction` and
// returns true; otherwise leaves it and returns false. `hits` is what the unassisted shot
// reported (trace_shot). Follows fps_hooks(host).aim_assist.
bool assist_aim(Host& host, const Vec3& origin, Vec3& direction, float range,
                std::span<const RaycastHit> hits);

}  // namespace gw
