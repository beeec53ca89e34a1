/*
 * Takes hits for an NPC, turns its brain on the attacker where the rules allow, and shuts the NPC
 * down when its hit points run out. ApplyDamage() is the one way in, used by Kill() as well, and
 * it passes to die() at zero or below. The dead flag makes death final: later hits change nothing.
 * An object without a brain still loses hit points and dies, but skips the retargeting and the
 * shutdown of NPC parts.
 */
#include "platform/fps/npc_damage.hpp"

#include "platform/anim/animator.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/npc_attack.hpp"
#include "platform/fps/npc_brain.hpp"
#include "platform/fps/npc_registry.hpp"
#include "platform/fps/npc_spawner.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/physics/collider.hpp"

namespace gw {

namespace {

// True for root itself and for anything below it; a null on either side gives false.
bool within(const Object* o, const Object* root) {
    for (; o && root; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

void CharacterDamage::ApplyDamage(float amount, Object* attacker) {
    if (dead) return;
    lastAttacker = Ref<Object>(attacker);
    if (NPCBrain* brain = object().get_component<NPCBrain>()) {
        brain->note_attacked_at(static_cast<float>(host().time()));
        // Only a known attacker can become the target, so Kill() and other hits without one leave
        // the target alone.
        if (attacker && !brain->hunts_player() && !brain->is_damaged()) {
            Object* player = brain->player_object();
            if (player && attacker == player) {
                // A brain already targeting the player, or a child of the player, needs no change.
                // A brain with no target passes this test and turns.
                if (!brain->ignores_friendly_fire() && !within(brain->target_node(), player)) {
                    const auto* walker = player->get_component<FPSWalker>();
                    // The target eye height is a quarter of the capsule height: 1.8 gives 0.45,
                    // and the fallback of 2 gives 0.5.
                    const float h = walker && walker->capsule
                                        ? static_cast<float>(walker->capsule->height)
                                        : 2.f;
                    brain->aim_at_player(*player, 0.25f * h);
                    brain->note_player_attacked();
                    brain->note_damaged();
                }
            } else if (auto* other = attacker->get_component<NPCBrain>();
                       other && other != brain && other->faction() != brain->faction() &&
                       brain->target_brain() != other) {
                // Passing false leaves the last visible target position as it was, unlike the
                // registry's search, which passes true.
                brain->aim_at_npc(*other, false);
                brain->note_damaged();
            }
        }
    }
    // Done after the retargeting, so even a killing blow first turns the brain. A hit of 25 on 10
    // points leaves -15, which die() sets to 0.
    hitPoints -= amount;
    if (hitPoints <= 0) die(attacker);
}

void CharacterDamage::die(Object* attacker) {
    // Set before the shutdown below, so a further hit arriving during it returns at once in
    // ApplyDamage().
    dead = true;
    hitPoints = 0;
    killedBy = Ref<Object>(attacker);
    deathTime = host().time();
    Object& me = object();
    NPCBrain* brain = me.get_component<NPCBrain>();
    if (brain) {
        if (NavMeshAgent* agent = brain->nav_agent()) agent->set_enabled(false);
        for (const Ref<Collider>& c : brain->body_colliders())
            if (Collider* col = c.get()) col->set_enabled(false);
        if (NPCAttack* a = brain->attack_component()) a->set_enabled(false);
        // The spawner and the registry are told while the brain is still enabled.
        if (NPCSpawner* s = brain->spawner_component()) s->npc_died(*brain);
        if (NPCRegistry* r = find_npc_registry(host())) r->remove(*brain);
    }
    // An animator without the named state is left as it is; death does not depend on the
    // animation.
    if (Animator* anim = me.get_component_in_children<Animator>())
        if (anim->has_state(deathState)) anim->play(deathState);
    host().log().info("NPC '" + me.path() + "' killed by '" +
                      (attacker ? attacker->path() : std::string("nobody")) + "'");
    // The brain goes last: its disable step ends the routines that might still be running.
    if (brain) brain->set_enabled(false);
}

void CharacterDamage::reflect(TypeBuilder<CharacterDamage>& t) {
    t.field("hitPoints", &CharacterDamage::hitPoints, "hit points; at 0 or below the NPC dies")
        .field("deathState", &CharacterDamage::deathState, "animator state played at death")
        .state("maxHitPoints", &CharacterDamage::maxHitPoints, "hit points at enable")
        .state("dead", &CharacterDamage::dead, "the NPC died")
        .state("lastAttacker", &CharacterDamage::lastAttacker, "who hit it last")
        .state("killedBy", &CharacterDamage::killedBy, "who dealt the killing blow")
        .state("deathTime", &CharacterDamage::deathTime, "game time of death")
        .op("Kill", &CharacterDamage::Kill);
}

}  // namespace gw
