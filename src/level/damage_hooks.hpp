// The game's side of the first-person framework's two damage hooks: the player damage operation
// reports each applied blow and the death to the level run, and the weapon hit test hands a
// shot's damage to the zombie's body and head. Installed once per host at launch.
#pragma once

#include "platform/host/host.hpp"

namespace gw {

// Fills the host's FpsHooks table: after_player_damage -> LevelManager.Instance.ChangeHealth(),
// player_died -> LevelManager.Instance.PlayerDie() (both skipped in a scene without a level
// run), and the weapon hit checks "Mutent" then "Head" (each calls TakeDamage on that component
// of the hit object itself, when it has one). Installing again replaces them in place.
void install_damage_hooks(Host& host);

}  // namespace gw
