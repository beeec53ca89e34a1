// Turning the player's view to an object from outside the game: the scenario runner's `aim_at`
// step and the autoplay bot.
#pragma once

#include <string>

#include "platform/host/host.hpp"

namespace gw {

// The centre of the world bounds of `target`'s own enabled colliders (its position when it has
// none).
Vec3 aim_point_of(const Object& target);

// Turns the view of the scene's player (the first live FPSPlayer's MouseLook) to
// aim_point_of(target) now. Returns an error message (no player, no mouse-look), or an empty
// string when the view was turned.
std::string aim_player_at(Host& host, Object& target);

}  // namespace gw
