// The two places where the game joins the first-person framework: the player damage operation
// reports each applied blow and the player's death, and the weapon hit test hands a shot's
// damage to the game's characters. Platform code never includes game code, so the game installs
// plain functions into this per-host table (one table per Host, kept for the host's life).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/host/math.hpp"

namespace gw {

class FPSPlayer;

// What a collider's object is to the aim assist: nothing, a live target's part that a shot may
// hit (a zombie's head) or a live target's body, whose centre an assisted shot takes.
enum class AimTarget { None, Part, Body };

// The aim assist's settings (aim_assist.hpp). cover_height: the cone ignores height, for a front
// end with no way to look up or down.
struct AimAssistSettings {
    bool on = true;
    float cone_degrees = 3.f;
    bool cover_height = false;
};

struct FpsHooks : ContextState {
    using PlayerHook = std::function<void(FPSPlayer& player)>;
    // `hit` is the object carrying the collider the ray met, `damage` the current weapon's
    // integer damage, `point` the world position where the ray met the collider.
    using HitCheck = std::function<void(Object& hit, int damage, Vec3 point)>;
    struct NamedHitCheck {
        std::string name;
        HitCheck fn;
    };

    // Called by FPSPlayer::ApplyDamage as its last steps, after the hit points changed and the
    // framework's own effects ran, for every blow that was applied (the killing one included).
    // Not called for a blow on a player already below 1 hit point or while invulnerable.
    PlayerHook after_player_damage;
    // Called by ApplyDamage right after after_player_damage when the hit points are now below 1,
    // BEFORE the "Die" message starts the framework's own death handling. Runs once per death:
    // later blows find the player below 1 and return at once.
    PlayerHook player_died;
    // Run in this order, every one of them, for each hit of a shot on an object on layer 13
    // (after the framework's own work on that hit). Each check looks for its own component on
    // `hit` and does nothing when there is none.
    std::vector<NamedHitCheck> weapon_hit_checks;

    // Installs `fn` under `name`: replaces the check of that name in place (keeping its place in
    // the order), or appends it. Installing again is therefore harmless.
    void set_weapon_hit_check(std::string_view name, HitCheck fn) {
        for (NamedHitCheck& c : weapon_hit_checks)
            if (c.name == name) {
                c.fn = std::move(fn);
                return;
            }
        weapon_hit_checks.push_back({std::string(name), std::move(fn)});
    }
    // What each object on layer 13 is to the aim assist, asked of every check in turn: the
    // first that says other than None answers. Named like the hit checks, installed the same way.
    using TargetCheck = std::function<AimTarget(const Object& o)>;
    struct NamedTargetCheck {
        std::string name;
        TargetCheck fn;
    };
    std::vector<NamedTargetCheck> aim_target_checks;
    AimAssistSettings aim_assist;

    void set_aim_target_check(std::string_view name, TargetCheck fn) {
        for (NamedTargetCheck& c : aim_target_checks)
            if (c.name == name) {
                c.fn = std::move(fn);
                return;
            }
        aim_target_checks.push_back({std::string(name), std::move(fn)});
    }
    AimTarget aim_target(const Object& o) const {
        for (const NamedTargetCheck& c : aim_target_checks)
            if (c.fn)
                if (AimTarget t = c.fn(o); t != AimTarget::None) return t;
        return AimTarget::None;
    }

    // Every check, in order, for one layer-13 hit (empty entries are skipped).
    void run_weapon_hit_checks(Object& hit, int damage, Vec3 point) const {
        for (const NamedHitCheck& c : weapon_hit_checks)
            if (c.fn) c.fn(hit, damage, point);
    }
};

// The hook table of `host` (created empty on first use).
inline FpsHooks& fps_hooks(Host& host) {
    return host.context<FpsHooks>();
}

// The engine layer of damageable characters: only hits on it run the weapon hit checks.
inline constexpr int kDamageableLayer = 13;
// The layer of the player's own colliders (body capsule). Shots pass through it; zombie volumes
// that should notice only the player are touched by this layer alone.
inline constexpr int kPlayerLayer = 11;

}  // namespace gw
