#include "level/damage_hooks.hpp"

#include "level/head.hpp"
#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "level/tutorial_mutent.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/host/object.hpp"

namespace gw {

void install_damage_hooks(Host& host) {
    FpsHooks& hooks = fps_hooks(host);
    // The tutorial scene has no level run: its blows and its death report to nobody.
    hooks.after_player_damage = [](FPSPlayer& player) {
        if (LevelManager* level = LevelManager::Instance(player.host())) level->ChangeHealth();
    };
    hooks.player_died = [](FPSPlayer& player) {
        if (LevelManager* level = LevelManager::Instance(player.host())) level->PlayerDie();
    };
    // Independent checks in this order; an object with both components receives both calls.
    hooks.set_weapon_hit_check("Mutent", [](Object& hit, int damage, Vec3 point) {
        if (Mutent* m = hit.get_component<Mutent>()) m->TakeDamage(damage, point);
    });
    hooks.set_weapon_hit_check("Head", [](Object& hit, int damage, Vec3 point) {
        if (Head* h = hit.get_component<Head>()) h->TakeDamage(damage, point);
    });
    hooks.set_weapon_hit_check("TutorialMutent", [](Object& hit, int damage, Vec3 point) {
        if (auto* t = hit.get_component<TutorialMutent>()) t->TakeDamage(damage, point);
    });
    // NPCs are hurt by the player's shots through their damage component (on the NPC's root;
    // the hit may be on a child collider). NPC kills pay and count nothing.
    hooks.set_weapon_hit_check("NPC", [](Object& hit, int damage, Vec3) {
        if (auto* d = hit.get_component_in_parent<CharacterDamage>()) {
            FPSPlayer* player = hit.host().find_first<FPSPlayer>();
            d->ApplyDamage(static_cast<float>(damage), player ? &player->object() : nullptr);
        }
    });
    // Live targets for the framework's aim assist: a zombie's body while it lives, its head as
    // a part that keeps a head shot a head shot, and the training zombie.
    hooks.set_aim_target_check("Mutent", [](const Object& o) {
        if (const Mutent* m = o.get_component<Mutent>())
            return m->is_dead() ? AimTarget::None : AimTarget::Body;
        if (o.get_component<Head>()) {
            const Mutent* m = o.get_component_in_parent<Mutent>();
            return m && !m->is_dead() ? AimTarget::Part : AimTarget::None;
        }
        return AimTarget::None;
    });
    hooks.set_aim_target_check("TutorialMutent", [](const Object& o) {
        const auto* t = o.get_component<TutorialMutent>();
        return t && !t->dead() ? AimTarget::Body : AimTarget::None;
    });
    // A living NPC is something a shot already hits, so it keeps its hit; the assist never pulls
    // a shot towards one (it would as soon pull it onto an ally).
    hooks.set_aim_target_check("NPC", [](const Object& o) {
        const auto* d = o.get_component_in_parent<CharacterDamage>();
        return d && !d->dead ? AimTarget::Part : AimTarget::None;
    });
}

}  // namespace gw
