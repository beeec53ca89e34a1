// The first-person framework's player: hit points with the damage and heal operations (the damage
// operation carries the game's two player hooks, see fps_hooks.hpp), the aiming state, the
// player's weapon holder and view, and the framework's own death handling on the "Die" message.
// Sits on the object tagged "Player" together with FPSWalker and the body capsule.
#pragma once

#include <algorithm>

#include "platform/data/registry.hpp"
#include "platform/device/figure_source.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"

namespace gw {

class MouseLook;

class FPSPlayer : public Component, public FigureSource {
  public:
    // --- settings ---
    float hitPoints = 100;         // current hit points; below 1 the player is dead
    float maximumHitPoints = 100;  // heals stop here; 100 is a full health bar
    bool invulnerable = false;     // blows are ignored (before the hooks run)
    Ref<Object> weaponObj;         // the weapon holder (WeaponSet, and the level's SelectinSave)
    Ref<Object> cameraObj;         // the view: the object carrying MouseLook
    bool topLevel = false;         // the body is meant to have no parent (else: the walker's main)
    AtLeastZero deadCameraHeight = 0.3f;  // eye height above the feet the view drops to on death
    AtLeastZero deathDropSeconds = 0.6f;  // how long the view takes to drop

    // --- state ---
    bool zoomed = false;         // aiming: the Aim input is held
    bool inputEnabled = true;    // cleared by the death handling: no move, look or fire
    double lastDamageTime = -1;  // game time of the last applied blow (pain effect)
    Ref<Object> lastAttacker;    // attacker of the last applied blow (may be empty)
    bool lastDamageMelee = false;
    double moveTime = -100;  // game time of the last forced move (MovePlayer)

    // Clamps the hit points into [0, maximumHitPoints].
    void on_enable() override;
    void update() override;

    // A blow of `amount` hit points. A player already below 1 is left alone (set to exactly 0);
    // an invulnerable one ignores it. Otherwise hit points := max(0, hit points - amount) (no
    // armour), the pain effect runs, then the after_player_damage hook; when the hit points are
    // now below 1, the player_died hook, then the "Die" message to this object.
    void ApplyDamage(float amount, Ref<Object> attacker, bool melee);
    // Adds `amount` and clamps at maximumHitPoints. A dead player (below 1) is not healed.
    void HealPlayer(float amount);
    // The framework's death handling (what the "Die" message runs): input off, mouse-look off,
    // and the view drops to deadCameraHeight, tilting to one side.
    void Die();
    // A forced move (a teleport, a respawn): the walker's warp to `position`, and the time of it
    // in moveTime so that the view does not smooth its way across the jump.
    void MovePlayer(Vec3 position);

    bool dead() const { return hitPoints < 1.f; }
    // Whether the player's own components take input now.
    bool input_enabled() const { return inputEnabled && !dead(); }
    // The view's mouse-look (cameraObj's, else the first in the children); null without one.
    MouseLook* mouse_look() const;

    FigureFacts figure_facts() const override {
        const float most = maximumHitPoints;
        return {FigureKind::Player,
                most > 0 ? std::clamp(hitPoints / most, 0.f, 1.f) : 0.f,
                dead(),
                {},
                {}};
    }

    static void reflect(TypeBuilder<FPSPlayer>& t);

  private:
    Routine drop_view();
};

// Sends a message the way the engine does: calls the operation `op` (no arguments) on every
// component of `target` whose registered type has it, each guarded (one that throws is logged
// and the others still receive it). Returns how many received it (0 without a registry).
int send_message(Object& target, std::string_view op);

}  // namespace gw
