// The framework's NPC attack: one shot (or melee strike) per Fire(), aimed from the brain's eye
// point at its last known target position with some spread. The nearest thing the ray meets
// decides: the player's body takes the player damage operation, an NPC its damage component,
// anything else (walls, zombies, props) stops the shot.
#pragma once

#include <array>

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

// What one Fire() did.
enum class NPCShot { HitPlayer, HitNPC, Blocked, Missed, Reloading, NoBrain };

class NPCAttack : public Component {
  public:
    // --- settings ---
    AtLeastZero range = 30.f;  // metres the shot reaches
    AtLeastZero spread = 2.f;  // degrees of random aim error either way
    AtLeastZero damage = 5.f;  // per hit
    int bulletsPerClip = 30;   // 0: never reloads (melee)
    AtLeastZero reloadTime = 2.f;
    bool melee = false;  // a strike: no rounds, the blow counts as melee

    // --- state ---
    int bulletsLeft = -1;  // -1 until the first shot fills the clip
    bool reloading = false;
    int shotsFired = 0;
    int hitsOnPlayer = 0;
    float damageToPlayer = 0;
    NPCShot lastShot = NPCShot::Missed;

    // One shot now; ignored while reloading. A shot that empties the clip starts the reload.
    void Fire();
    void on_disable() override { reloading = false; }

    static void reflect(TypeBuilder<NPCAttack>& t);

  private:
    Routine reload_routine();
    std::array<RaycastHit, 16> hits_{};
};

}  // namespace gw
