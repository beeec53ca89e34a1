// The framework's NPC damage component: hit points and death. A hit notes the time on the brain
// and, the first time an attacker other than the current target hurts it, turns the brain on
// that attacker (never a hunter, never while it is already turned, the player only when the NPC
// does not ignore friendly fire). At death the NPC's agent, colliders, attack and brain go off
// and it leaves the registry.
#pragma once

#include <string>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"

namespace gw {

class CharacterDamage : public Component {
  public:
    float hitPoints = 100;
    std::string deathState = "Death";  // animator state played at death (when it has one)

    // --- state ---
    float maxHitPoints = 0;  // hit points at enable, for health bars
    bool dead = false;
    Ref<Object> lastAttacker;
    Ref<Object> killedBy;
    double deathTime = -1;

    // A hit of `amount` by `attacker` (the player's object, an NPC's object, or null).
    void ApplyDamage(float amount, Object* attacker);
    // The "Die" of a scene event or scenario: death without an attacker.
    void Kill() { ApplyDamage(hitPoints + 1, nullptr); }

    void on_enable() override {
        if (maxHitPoints < hitPoints) maxHitPoints = hitPoints;
    }

    static void reflect(TypeBuilder<CharacterDamage>& t);

  private:
    void die(Object* attacker);
};

}  // namespace gw
